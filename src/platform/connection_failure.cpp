/*
 * Turns TLS and proxy failure codes into Spanish messages. Each public function picks its text by
 * a switch over the enum and passes it through one shared helper, so both kinds of message treat
 * the optional detail alike. In both switches one listed case breaks out to the text after the
 * switch, which also serves values that match no case.
 */
#include "platform/connection_failure.h"

namespace zorpcot {
namespace {

std::string with_detail(std::string text, std::string_view detail) {
  // An empty detail adds nothing, so no empty brackets appear; a detail of "x" appends " (x)".
  if (!detail.empty()) text += " (" + std::string(detail) + ")";
  return text;
}

// The results are string literals, so the pointer stays valid after the call.
const char* tls_text(TlsFailure failure) {
  // With no default label, a compiler that checks enum switches can warn when a new TlsFailure has
  // no text here.
  switch (failure) {
    case TlsFailure::library:
      return "NO SE PUEDE CARGAR LA BIBLIOTECA TLS";
    case TlsFailure::ca_file_unreadable:
      return "NO SE PUEDE LEER EL ARCHIVO DE CERTIFICADOS ca_file";
    case TlsFailure::ca_file_not_regular:
      return "EL ARCHIVO DE CERTIFICADOS ca_file NO ES UN ARCHIVO COMUN";
    case TlsFailure::ca_file_too_large:
      return "EL ARCHIVO DE CERTIFICADOS ca_file ES DEMASIADO GRANDE";
    case TlsFailure::setup:
      return "NO SE PUEDE PREPARAR LA CONEXION SEGURA";
    case TlsFailure::handshake_timeout:
      return "EL SERVIDOR NO RESPONDIO LA NEGOCIACION TLS A TIEMPO";
    case TlsFailure::handshake_closed:
      return "EL SERVIDOR CERRO LA CONEXION DURANTE LA NEGOCIACION TLS";
    case TlsFailure::handshake:
      return "FALLO LA NEGOCIACION TLS CON EL SERVIDOR";
    case TlsFailure::expired:
      return "CERTIFICADO DEL SERVIDOR VENCIDO";
    case TlsFailure::not_yet_valid:
      return "CERTIFICADO DEL SERVIDOR TODAVIA NO VALIDO";
    case TlsFailure::other_name:
      return "CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE";
    case TlsFailure::untrusted:
      return "CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE";
    case TlsFailure::revoked:
      return "CERTIFICADO DEL SERVIDOR REVOCADO";
    case TlsFailure::rejected:
      break;
  }
  return "CERTIFICADO DEL SERVIDOR RECHAZADO";
}

}  // namespace

std::string tls_failure_description(TlsFailure failure, std::string_view detail) {
  return with_detail(tls_text(failure), detail);
}

std::string proxy_failure_description(ProxyFailure failure, std::string_view where,
                                      std::string_view detail) {
  // Opening of the messages whose subject is the proxy; the unreachable case builds its own, as
  // the proxy is named at the end there.
  const std::string proxy = "EL PROXY " + std::string(where);
  switch (failure) {
    case ProxyFailure::unreachable:
      return with_detail("NO SE PUEDE CONECTAR CON EL PROXY " + std::string(where), detail);
    case ProxyFailure::refused:
      return with_detail(proxy + " RECHAZO LA CONEXION", detail);
    case ProxyFailure::authentication:
      return with_detail(proxy + " NO ACEPTO EL USUARIO Y LA CLAVE DEL PROXY", detail);
    case ProxyFailure::no_answer:
      break;
  }
  return with_detail(proxy + " NO RESPONDIO", detail);
}

}  // namespace zorpcot
