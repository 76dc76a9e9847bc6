#pragma once

#include <string>

namespace zorpcot::win {

// The name of a Winsock error code ("ECONNREFUSED", "EHOSTUNREACH", "HOSTNOTFOUND",
// "Timeout" for WSAETIMEDOUT, ...); "EOTHER" for a code without a name of its own.
std::string socket_error_name(int error);

}  // namespace zorpcot::win
