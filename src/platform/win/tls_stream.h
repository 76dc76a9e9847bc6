#pragma once

#include <string>

#include "platform/network.h"
#include "platform/win/socket_stream.h"

namespace zorpcot::win {

// Performs the TLS client handshake through Schannel on a connected socket: TLS 1.2 at least
// (1.3 where the system offers it), SNI, and the server's certificate validated here rather
// than by Schannel: its chain must reach a root of the system's trust store, or one of the
// ca_file's certificates (when given), with no error on the chain, and pass the SSL policy
// for the host name. The handshake and every later wait are bounded by timeout_ms. On failure
// the connection's error is a short "TLS: ..." description.
Connection tls_handshake(Socket socket, const std::string& host, const std::string& ca_file,
                         int timeout_ms);

}  // namespace zorpcot::win
