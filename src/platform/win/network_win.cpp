/*
 * Supplies the Windows side of the network interface. SystemNetwork turns the caller's timeouts
 * into one ExchangeClock and hands it to the shared open_connection template, which gets its
 * socket, trust and TLS operations from WindowsConnection at compile time.
 */
#include <memory>

#include "platform/connection_steps.h"
#include "platform/network.h"
#include "platform/win/socket_stream.h"
#include "platform/win/system_proxy.h"
#include "platform/win/tls_stream.h"

namespace zorpcot {
namespace {

// The pieces of a connection on Windows: Winsock, and ca_file's certificates as the trust.
struct WindowsConnection {
  using Trust = std::unique_ptr<win::TrustAnchors>;
  using SocketStream = win::SocketStream;
  static Trust read_trust(const std::string& ca_file, std::string& error) {
    return win::read_trust_anchors(ca_file, error);
  }
  static win::TcpConnect tcp_connect(const std::string& host, int port,
                                     const ExchangeClock& clock) {
    return win::tcp_connect(host, port, clock);
  }
  // Takes over both the socket and the trust anchors, so the caller holds neither after the call,
  // whether or not the handshake succeeds.
  static Connection tls_handshake(win::Socket socket, const std::string& host, Trust trust,
                                  const ExchangeClock& clock) {
    return win::tls_handshake(std::move(socket), host, std::move(trust), clock);
  }
};

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, const Timeouts& timeouts) override {
    return open_connection<WindowsConnection>(
        endpoint, ExchangeClock(timeouts.wait_ms, timeouts.exchange_ms));
  }

  std::string system_proxy(bool tls) const override { return win::user_proxy(tls); }
};

}  // namespace

// SystemNetwork is private to this namespace, so callers own and use it through Network alone.
std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
