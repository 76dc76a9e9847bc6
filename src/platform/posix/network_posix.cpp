/*
 * Supplies the system network by plugging POSIX sockets and OpenSSL into the shared
 * open_connection template. The template takes its trust reader, TCP connect and TLS handshake
 * from PosixConnection as static functions. SystemNetwork holds no state of its own, because open
 * builds a fresh clock from the timeouts on every call.
 */
#include <memory>

#include "platform/connection_steps.h"
#include "platform/network.h"
#include "platform/posix/socket_stream.h"
#include "platform/posix/tls_stream.h"

namespace zorpcot {
namespace {

// The pieces of a connection on POSIX: sockets, and OpenSSL's context as the trust.
struct PosixConnection {
  using Trust = posix::TlsContext;
  using SocketStream = posix::SocketStream;
  static Trust read_trust(const std::string& ca_file, std::string& error) {
    return posix::tls_client_context(ca_file, error);
  }
  static posix::TcpConnect tcp_connect(const std::string& host, int port,
                                       const ExchangeClock& clock) {
    return posix::tcp_connect(host, port, clock);
  }
  // Takes the socket and the trust by value and moves both on, so a failed handshake cannot leave
  // them behind with the caller.
  static Connection tls_handshake(posix::Socket socket, const std::string& host, Trust trust,
                                  const ExchangeClock& clock) {
    return posix::tls_handshake(std::move(socket), host, std::move(trust), clock);
  }
};

class SystemNetwork final : public Network {
 public:
  Connection open(const Endpoint& endpoint, const Timeouts& timeouts) override {
    return open_connection<PosixConnection>(endpoint,
                                            ExchangeClock(timeouts.wait_ms, timeouts.exchange_ms));
  }
};

}  // namespace

std::unique_ptr<Network> make_system_network() { return std::make_unique<SystemNetwork>(); }

}  // namespace zorpcot
