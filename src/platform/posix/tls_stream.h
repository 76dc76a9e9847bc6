#pragma once

#include <memory>
#include <string>

#include "platform/network.h"
#include "platform/posix/openssl_library.h"
#include "platform/posix/socket_stream.h"
#include "platform/posix/socket_wait.h"

namespace zorpcot::posix {

struct TlsContextFree {
  void operator()(SSL_CTX* context) const { openssl().SSL_CTX_free(context); }
};
using TlsContext = std::unique_ptr<SSL_CTX, TlsContextFree>;

// The client context, OpenSSL loaded at the first one: TLS 1.2 or later with the library's default
// ciphers, peer verification against the system's trusted roots plus the certificates of ca_file
// when given. ca_file must be a regular file (a FIFO or device is never opened for a blocking
// read). Null on failure, with a short "TLS: ..." description in error.
TlsContext tls_client_context(const std::string& ca_file, std::string& error);

// Performs the TLS client handshake on a connected socket with the context: the certificate
// checked against the host name (or IP address), SNI for names. The handshake takes one wait of
// the clock at most, and every later wait of the stream is bounded by the clock. On failure the
// connection's error is a short "TLS: ..." description.
Connection tls_handshake(Socket socket, const std::string& host, TlsContext context,
                         const ExchangeClock& clock);

}  // namespace zorpcot::posix
