#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zorpcot {

// A connected byte stream (TCP, or TLS over TCP). Every single wait is bounded by the
// stream's timeout. Closed when destroyed.
class Stream {
 public:
  virtual ~Stream() = default;

  enum class Status { data, closed, timeout, failed };
  struct Received {
    Status status = Status::failed;
    std::size_t count = 0;  // bytes placed in the buffer when status is data
  };

  // Sends every byte; false when the connection failed or a wait ran out.
  virtual bool send_all(std::string_view bytes) = 0;
  // Receives at most size bytes, waiting at most the timeout for the first of them.
  virtual Received receive(char* buffer, std::size_t size) = 0;
};

// Where to connect.
struct Endpoint {
  std::string host;  // name or dotted IPv4 address, resolved to IPv4 only
  int port = 80;
  bool tls = false;     // TLS with verification against the system roots and ca_file
  std::string ca_file;  // optional extra trust anchors (PEM); "" for none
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
  // Resolves, connects with TCP keep-alive within timeout_ms, and for TLS performs the
  // verified handshake with SNI; the stream's waits are bounded by timeout_ms too.
  virtual Connection open(const Endpoint& endpoint, int timeout_ms) = 0;
};

// The operating system's sockets with OpenSSL for TLS.
std::unique_ptr<Network> make_system_network();

}  // namespace zorpcot
