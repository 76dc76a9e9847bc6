#include <memory>

#include "platform/network.h"
#include "platform/win/socket_stream.h"
#include "platform/win/tls_stream.h"

namespace zorpcot {
namespace {

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, int timeout_ms) override {
    win::TcpConnect tcp = win::tcp_connect(endpoint.host, endpoint.port, timeout_ms);
    if (!tcp.error.empty()) return Connection{nullptr, tcp.error};
    if (endpoint.tls) {
      return win::tls_handshake(std::move(tcp.socket), endpoint.host, endpoint.ca_file,
                                timeout_ms);
    }
    return Connection{std::make_unique<win::SocketStream>(std::move(tcp.socket), timeout_ms), ""};
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
