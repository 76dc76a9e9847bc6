#pragma once

#include <optional>
#include <string>

#include "core/installation.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "platform/platform.h"

namespace zorpcot {

// How long the connection and every single wait of the exchange may take.
inline constexpr int kServiceTimeoutMs = 5000;

// The exchange with the agency's service: posts the request file with the company CUIT and
// the password to the endpoint of the mode, saves the reply body in the answer file (bytes and
// one CR LF) and gives it. When the connection cannot be opened it reports
// "ERROR DE CONEXION: " + the description (warning unless silent, error-file line always),
// creates no answer file and gives nothing. Anything failing later is not reported: whatever
// body arrived, possibly empty, is the answer.
std::optional<std::string> exchange_request(const std::string& request_path,
                                            const RunSettings& settings,
                                            const Installation& installation, Platform& platform,
                                            Report& report);

}  // namespace zorpcot
