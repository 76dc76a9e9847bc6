#pragma once

#include <string>

#include "platform/network.h"
#include "platform/posix/socket_stream.h"

namespace zorpcot::posix {

// Performs the TLS client handshake on a connected socket: the library's default versions and
// ciphers, the chain verified against the system's trusted roots plus ca_file (when given),
// the certificate checked against the host name (or IP address), SNI for names. The whole
// handshake is bounded by timeout_ms, and so is every later wait of the stream. On failure the
// connection's error is a short "TLS: ..." description.
Connection tls_handshake(Socket socket, const std::string& host, const std::string& ca_file,
                         int timeout_ms);

}  // namespace zorpcot::posix
