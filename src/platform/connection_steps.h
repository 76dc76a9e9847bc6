#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/connection_failure.h"
#include "platform/deadline.h"
#include "platform/network.h"
#include "platform/proxy_tunnel.h"

namespace zorpcot {

// Opens a connection by the same steps on every platform: the trust for TLS read first, the
// TCP connection to the service or to its proxy, the tunnel through the proxy for TLS, the
// TLS handshake with the service. System names the platform's pieces: Trust and
// read_trust(ca_file, error), tcp_connect(host, port, clock) giving {socket, error},
// SocketStream(socket, clock) with release_socket(), and tls_handshake(socket, host, trust,
// clock).
template <typename System>
Connection open_connection(const Endpoint& endpoint, const ExchangeClock& clock) {
  typename System::Trust trust{};
  if (endpoint.tls) {
    std::string error;
    trust = System::read_trust(endpoint.ca_file, error);
    if (!error.empty()) return Connection{nullptr, error};
  }
  const ProxyServer& proxy = endpoint.proxy;
  const bool proxied = !proxy.host.empty();
  auto tcp = proxied ? System::tcp_connect(proxy.host, proxy.port, clock)
                     : System::tcp_connect(endpoint.host, endpoint.port, clock);
  if (!tcp.error.empty()) {
    return Connection{nullptr, proxied ? proxy_failure_description(ProxyFailure::unreachable,
                                                                   proxy.name(), tcp.error)
                                       : tcp.error};
  }
  auto plain = std::make_unique<typename System::SocketStream>(std::move(tcp.socket), clock);
  if (!endpoint.tls) return Connection{std::move(plain), ""};
  if (proxied) {
    std::string refused = open_tunnel(*plain, endpoint);
    if (!refused.empty()) return Connection{nullptr, refused};
  }
  return System::tls_handshake(plain->release_socket(), endpoint.host, std::move(trust), clock);
}

}  // namespace zorpcot
