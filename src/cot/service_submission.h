#pragma once

namespace zorpcot {

struct RunContext;

// How long the connection and every single wait of the exchange may take.
inline constexpr int kServiceTimeoutMs = 5000;

// The exchange with the agency's service: posts the request file (state CARCHPEDIDOTMP) with
// the company CUIT and the password to the endpoint of the mode, saves the reply body in the
// answer file (bytes and one CR LF) and in CXML. When the connection cannot be opened it
// reports "ERROR DE CONEXION: " + the description (warning unless silent, error-file line
// always), creates no answer file and returns false. Anything failing later is not reported:
// whatever body arrived, possibly empty, is the answer and the result is true.
bool submit_request(RunContext& run);

}  // namespace zorpcot
