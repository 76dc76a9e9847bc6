#pragma once

#include <optional>
#include <string>

#include "core/installation.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "platform/platform.h"
#include "platform/secrets.h"

namespace zorpcot {

// How long the connection and every single wait of the exchange may take.
inline constexpr int kServiceTimeoutMs = 5000;

// The exchange with the agency's service: posts the request file with the company CUIT and
// the password to the endpoint of the mode (through the installation's proxy when one is set),
// waits for the answer's first byte as long as the exchange may last, saves the reply body in the
// answer file (bytes and one CR LF) and gives it. When the connection cannot be opened, the
// exchange outlasts the installation's exchange_timeout_seconds, or the reply passes its limits (a
// line over 64 KiB, a body over max_reply_mib) it reports "ERROR DE CONEXION: " + the description
// (warning unless silent, error-file line always), leaves no answer file and gives nothing.
// Anything else failing later is not reported: whatever body arrived, possibly empty, is the
// answer. The texts made for the request, which hold the password and the proxy's authorization,
// are erased once it is sent. A status other than 2xx is reported after the answer file
// is written: "RESPUESTA DEL SERVICIO: HTTP " + code and reason (warning unless silent,
// error-file line always); the body is the answer all the same.
std::optional<std::string> exchange_request(const std::string& request_path,
                                            const RunSettings& settings,
                                            const Installation& installation,
                                            const Secret& password, Platform& platform,
                                            Report& report);

}  // namespace zorpcot
