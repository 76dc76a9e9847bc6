#pragma once

#include <string>
#include <string_view>

namespace zorpcot {

// Why a TLS connection could not be opened, for its description.
enum class TlsFailure {
  library,              // the TLS library cannot be loaded
  ca_file_unreadable,   // ca_file cannot be opened or holds no certificate
  ca_file_not_regular,  // ca_file is a directory, FIFO or device
  ca_file_too_large,
  setup,              // the context or session cannot be made
  handshake_timeout,  // the server did not go on with the handshake within the wait
  handshake_closed,   // the server closed the connection during the handshake
  handshake,          // the handshake failed otherwise (protocol, alert, socket error)
  expired,            // the server's certificate: out of date
  not_yet_valid,
  other_name,  // issued for another host name
  untrusted,   // no chain to a trusted root
  revoked,
  rejected,  // refused for another reason
};

// The description of a failed TLS connection: a fixed upper-case Spanish text, then the
// library's or the system's own detail in parentheses when there is one, for support
// ("CERTIFICADO DEL SERVIDOR VENCIDO (certificate has expired)").
std::string tls_failure_description(TlsFailure failure, std::string_view detail = {});

// Why a connection through the proxy could not be opened.
enum class ProxyFailure {
  unreachable,     // no TCP connection to the proxy: detail is the socket error name
  refused,         // a status other than 2xx to CONNECT: detail is the status
  authentication,  // status 407: detail is the status
  no_answer,       // the proxy closed, stayed silent or did not answer in HTTP
};

// The description of a failed connection through the proxy at where ("host:port"), in the
// style of tls_failure_description ("EL PROXY 10.0.0.1:3128 RECHAZO LA CONEXION (HTTP 403
// Forbidden)").
std::string proxy_failure_description(ProxyFailure failure, std::string_view where,
                                      std::string_view detail);

}  // namespace zorpcot
