#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/deadline.h"
#include "platform/files.h"
#include "platform/secrets.h"

namespace zorpcot {

// How long an exchange may wait for the network.
struct Timeouts {
  // A wait timeout alone keeps the default bound of the exchange.
  Timeouts(int wait, int exchange = 120000) : wait_ms(wait), exchange_ms(exchange) {}
  int wait_ms;      // the connection, and every single wait while sending and receiving
  int exchange_ms;  // everything from the start of the connection to the last byte
};

// A connected byte stream (TCP, or TLS over TCP). Every single wait is bounded by the wait
// timeout and by the end of the exchange. Closed when destroyed.
class Stream {
 public:
  virtual ~Stream() = default;

  // expired: the exchange's overall time has run out; every later call gives it too.
  enum class Status { data, closed, timeout, failed, expired };
  struct Received {
    Status status = Status::failed;
    std::size_t count = 0;  // bytes placed in the buffer when status is data
  };

  // Sends every byte; false when the connection failed, a wait ran out or the exchange expired.
  virtual bool send_all(std::string_view bytes) = 0;
  // Sends the first size bytes of the open file, read from its start whatever its position,
  // or as far as the file goes when it is shorter; false when sending failed as send_all fails.
  virtual bool send_file(File& file, std::uint64_t size) { return send_file_blocks(file, 0, size); }
  // Receives at most size bytes, waiting for the first of them at most one wait timeout, or
  // until the exchange expires.
  virtual Received receive(char* buffer, std::size_t size, WaitLength wait) = 0;

 protected:
  // Sends the file's bytes from offset from up to offset end (or the file's end), read in large
  // blocks and sent by send_all.
  bool send_file_blocks(File& file, std::uint64_t from, std::uint64_t end);
};

// An HTTP proxy the connection goes through.
struct ProxyServer {
  std::string host;  // name or dotted IPv4 address; "" for none
  int port = 0;
  Secret authorization;  // the Proxy-Authorization value ("Basic ..."), or empty
  // "host:port", as descriptions name the proxy.
  std::string name() const { return host + ":" + std::to_string(port); }
};

// Where to connect.
struct Endpoint {
  std::string host;  // name or dotted IPv4 address, resolved to IPv4 only
  int port = 80;
  bool tls = false;     // TLS with verification against the system roots and ca_file
  std::string ca_file;  // optional extra trust anchors (PEM); "" for none
  // Without TLS the connection goes to the proxy itself (the request then names the absolute
  // URL); with TLS through a CONNECT tunnel to host:port, TLS running end to end.
  ProxyServer proxy;
};

// The outcome of opening a connection: the stream, or the error description
// ("ECONNREFUSED", "HOSTNOTFOUND", "Timeout", ... or a short TLS failure text).
struct Connection {
  std::unique_ptr<Stream> stream;
  std::string error;
};

// Opens connections to the agency's service.
class Network {
 public:
  virtual ~Network() = default;
  // Starts an exchange: for TLS first reads ca_file (a regular file only), then resolves,
  // connects with TCP keep-alive (to the proxy when there is one; for TLS it then asks for the
  // tunnel) and for TLS performs the verified handshake (TLS 1.2 or later) with SNI, each
  // within the wait timeout; the exchange's time runs from this call on. A failure that
  // concerns the proxy is described by proxy_failure_description.
  virtual Connection open(const Endpoint& endpoint, const Timeouts& timeouts) = 0;
  // The static proxy ("host:port") the current user's system settings name for plain HTTP or
  // for HTTPS; "" when they name none or the system has no such settings.
  virtual std::string system_proxy(bool /*tls*/) const { return ""; }
};

// The operating system's sockets with OpenSSL for TLS.
std::unique_ptr<Network> make_system_network();

}  // namespace zorpcot
