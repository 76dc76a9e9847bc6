#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorpcot {

// A "host" or "host:port" text (a service host, a proxy) read into its two parts.
struct HostPort {
  std::string host;         // the text before its last ':', or the whole text without one
  std::optional<int> port;  // none without a ':'; the number after it when that is 1 to 65535
                            // in at most five digits; 0 for anything else after it
};

// Splits the text at its last ':' (hosts are names or IPv4 addresses, never IPv6 literals).
HostPort read_host_port(std::string_view text);

}  // namespace zorpcot
