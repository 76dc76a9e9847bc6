#include <memory>

#include "platform/network.h"
#include "platform/win/socket_stream.h"
#include "platform/win/tls_stream.h"

namespace zorpcot {
namespace {

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, const Timeouts& timeouts) override {
    const ExchangeClock clock(timeouts.wait_ms, timeouts.exchange_ms);
    std::unique_ptr<win::TrustAnchors> anchors;
    if (endpoint.tls) {
      std::string error;
      anchors = win::read_trust_anchors(endpoint.ca_file, error);
      if (!error.empty()) return Connection{nullptr, error};
    }
    win::TcpConnect tcp = win::tcp_connect(endpoint.host, endpoint.port, clock);
    if (!tcp.error.empty()) return Connection{nullptr, tcp.error};
    if (endpoint.tls) {
      return win::tls_handshake(std::move(tcp.socket), endpoint.host, std::move(anchors), clock);
    }
    return Connection{std::make_unique<win::SocketStream>(std::move(tcp.socket), clock), ""};
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
