#pragma once

#include <string>

namespace zorpcot::win {

// A security or certificate status code as support looks it up: its name (SEC_E_..., CERT_E_...
// or "UNKNOWN"), its hexadecimal value and the system's own message text when it has one
// ("SEC_E_INTERNAL_ERROR 0x80090304: <message>").
std::string security_status_text(long status);

}  // namespace zorpcot::win
