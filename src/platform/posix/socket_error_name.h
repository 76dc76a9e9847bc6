#pragma once

#include <string>

namespace zorpcot::posix {

// The name of a socket error condition for an errno value ("ECONNREFUSED", "EHOSTUNREACH",
// "Timeout" for ETIMEDOUT, ...); "EOTHER" for a condition without a name of its own.
std::string socket_error_name(int error);

// The name for a getaddrinfo() result code ("HOSTNOTFOUND", "TRYAGAIN", ...); system_error is
// the errno value consulted for EAI_SYSTEM.
std::string resolver_error_name(int code, int system_error);

}  // namespace zorpcot::posix
