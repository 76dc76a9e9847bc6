#include <memory>

#include "platform/connection_failure.h"
#include "platform/network.h"
#include "platform/posix/socket_stream.h"
#include "platform/posix/tls_stream.h"
#include "platform/proxy_tunnel.h"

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
    const ProxyServer& proxy = endpoint.proxy;
    const bool proxied = !proxy.host.empty();
    posix::TcpConnect tcp = proxied ? posix::tcp_connect(proxy.host, proxy.port, clock)
                                    : posix::tcp_connect(endpoint.host, endpoint.port, clock);
    if (!tcp.error.empty()) {
      return Connection{nullptr, proxied ? proxy_failure_description(ProxyFailure::unreachable,
                                                                     proxy.name(), tcp.error)
                                         : tcp.error};
    }
    auto plain = std::make_unique<posix::SocketStream>(std::move(tcp.socket), clock);
    if (!endpoint.tls) return Connection{std::move(plain), ""};
    if (proxied) {
      std::string refused = open_tunnel(*plain, endpoint);
      if (!refused.empty()) return Connection{nullptr, refused};
    }
    return posix::tls_handshake(plain->release_socket(), endpoint.host, std::move(context), clock);
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
