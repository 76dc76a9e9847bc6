#pragma once

#include <memory>
#include <string>

#include "platform/network.h"
#include "platform/win/certificate_check.h"
#include "platform/win/socket_stream.h"

namespace zorpcot::win {

// The certificates of ca_file as extra trust anchors: null when ca_file is "", else read
// only when it is a regular file. On failure null with a short "TLS: ..." description in error.
std::unique_ptr<TrustAnchors> read_trust_anchors(const std::string& ca_file, std::string& error);

// Performs the TLS client handshake through Schannel on a connected socket: TLS 1.2 at least
// (1.3 where the system offers it), SNI, and the server's certificate validated here rather
// than by Schannel: its chain must reach a root of the system's trust store, or one of the
// anchors (when given), with no error on the chain, and pass the SSL policy for the host
// name. The handshake takes one wait of the clock at most, and every later wait of the stream
// is bounded by the clock. On failure the connection's error is a short "TLS: ..." description.
Connection tls_handshake(Socket socket, const std::string& host,
                         std::unique_ptr<TrustAnchors> anchors, const ExchangeClock& clock);

}  // namespace zorpcot::win
