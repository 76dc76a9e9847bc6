#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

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
  // Receives at most size bytes, waiting at most the timeout for the first of them.
  virtual Received receive(char* buffer, std::size_t size) = 0;

 protected:
  // Sends the file's bytes from offset from up to offset end (or the file's end), read in large
  // blocks and sent by send_all.
  bool send_file_blocks(File& file, std::uint64_t from, std::uint64_t end);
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
  // Starts an exchange: for TLS first reads ca_file (a regular file only), then resolves,
  // connects with TCP keep-alive and for TLS performs the verified handshake (TLS 1.2 or later)
  // with SNI, each within the wait timeout; the exchange's time runs from this call on.
  virtual Connection open(const Endpoint& endpoint, const Timeouts& timeouts) = 0;
};

// The operating system's sockets with OpenSSL for TLS.
std::unique_ptr<Network> make_system_network();

}  // namespace zorpcot
