#pragma once

#include <openssl/ssl.h>

#include <optional>
#include <string>

#include "sandbox_options.h"

namespace zorpcot::sandbox {

// One accepted connection, plain or TLS; blocking with a bound on every wait. Closed when
// destroyed.
class Channel {
 public:
  // Takes the socket; with a context, performs the TLS server handshake (see handshake()).
  Channel(int fd, SSL_CTX* tls);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // "" when the connection is ready, else why the TLS handshake failed.
  const std::string& handshake_error() const { return handshake_error_; }
  // Up to size bytes; 0 when closed, failed or the wait ran out.
  std::size_t read(char* buffer, std::size_t size);
  bool write_all(const std::string& bytes);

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

// Reads the request line, the headers and a Content-Length body; none when the connection
// ends first or the request is larger than the stand-in takes.
std::optional<HttpRequest> read_request(Channel& channel);

// The reply with the status and body, the body framed as chosen.
std::string reply_bytes(int status, const std::string& content_type, const std::string& body,
                        Framing framing);

}  // namespace zorpcot::sandbox
