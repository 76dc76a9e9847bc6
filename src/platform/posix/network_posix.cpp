#include <memory>

#include "platform/network.h"
#include "platform/posix/socket_stream.h"
#include "platform/posix/tls_stream.h"

namespace zorpcot {
namespace {

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, const Timeouts& timeouts) override {
    const posix::ExchangeClock clock(timeouts.wait_ms, timeouts.exchange_ms);
    posix::TlsContext context;
    if (endpoint.tls) {
      std::string error;
      context = posix::tls_client_context(endpoint.ca_file, error);
      if (!context) return Connection{nullptr, error};
    }
    posix::TcpConnect tcp = posix::tcp_connect(endpoint.host, endpoint.port, clock);
    if (!tcp.error.empty()) return Connection{nullptr, tcp.error};
    if (endpoint.tls) {
      return posix::tls_handshake(std::move(tcp.socket), endpoint.host, std::move(context), clock);
    }
    return Connection{std::make_unique<posix::SocketStream>(std::move(tcp.socket), clock), ""};
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
