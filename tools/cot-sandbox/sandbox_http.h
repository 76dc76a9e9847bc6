#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sandbox_options.h"

namespace zorpcot::sandbox {

// Where a request's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes; 0 when closed, failed or the wait ran out.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// One accepted connection, plain or TLS; blocking with a bound on every wait. Closed when
// destroyed.
class Channel final : public ByteSource {
 public:
  // Takes the socket; with a context, performs the TLS server handshake (see handshake()).
  Channel(int fd, SSL_CTX* tls);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // "" when the connection is ready, else why the TLS handshake failed.
  const std::string& handshake_error() const { return handshake_error_; }
  std::size_t read(char* buffer, std::size_t size) override;
  bool write_all(const std::string& bytes);
  // After a reply sent before the whole request was read: ends the sending side and reads
  // and drops what the client still sends, for a bounded time, so that closing does not reset
  // the connection before the client has read the reply.
  void drain();

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  std::string handshake_error_;
};

// A request as the stand-in needs it.
struct HttpRequest {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
};

// What reading a request gave: the request, or why there is none.
struct RequestRead {
  enum class Outcome { complete, ended, too_large };
  Outcome outcome = Outcome::ended;
  HttpRequest request;         // complete: all of it; too_large: method, path, content type
  std::uint64_t declared = 0;  // the Content-Length given
};

// Reads the request line, the headers and a Content-Length body of at most max_body bytes.
// Ended when the connection ends first; too large when the head passes 64 KiB or the body's
// declared length passes max_body (the body is then not read).
RequestRead read_request(ByteSource& source, std::size_t max_body);

// The reply with the status and body, the body framed as chosen (chunks of chunk_size data
// bytes when chunked).
std::string reply_bytes(int status, const std::string& content_type, const std::string& body,
                        Framing framing, std::size_t chunk_size);

}  // namespace zorpcot::sandbox
