#include <memory>

#include "platform/network.h"
#include "platform/posix/socket_stream.h"
#include "platform/posix/tls_stream.h"

namespace zorpcot {
namespace {

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, int timeout_ms) override {
    posix::TcpConnect tcp = posix::tcp_connect(endpoint.host, endpoint.port, timeout_ms);
    if (!tcp.error.empty()) return Connection{nullptr, tcp.error};
    if (endpoint.tls) {
      return posix::tls_handshake(std::move(tcp.socket), endpoint.host, endpoint.ca_file,
                                  timeout_ms);
    }
    return Connection{std::make_unique<posix::SocketStream>(std::move(tcp.socket), timeout_ms), ""};
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
