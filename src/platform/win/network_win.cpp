#include <memory>

#include "platform/connection_failure.h"
#include "platform/network.h"
#include "platform/proxy_tunnel.h"
#include "platform/win/socket_stream.h"
#include "platform/win/system_proxy.h"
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
    const ProxyServer& proxy = endpoint.proxy;
    const bool proxied = !proxy.host.empty();
    win::TcpConnect tcp = proxied ? win::tcp_connect(proxy.host, proxy.port, clock)
                                  : win::tcp_connect(endpoint.host, endpoint.port, clock);
    if (!tcp.error.empty()) {
      return Connection{nullptr, proxied ? proxy_failure_description(ProxyFailure::unreachable,
                                                                     proxy.name(), tcp.error)
                                         : tcp.error};
    }
    auto plain = std::make_unique<win::SocketStream>(std::move(tcp.socket), clock);
    if (!endpoint.tls) return Connection{std::move(plain), ""};
    if (proxied) {
      std::string refused = open_tunnel(*plain, endpoint);
      if (!refused.empty()) return Connection{nullptr, refused};
    }
    return win::tls_handshake(plain->release_socket(), endpoint.host, std::move(anchors), clock);
  }

  std::string system_proxy(bool tls) const override { return win::user_proxy(tls); }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
