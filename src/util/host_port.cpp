/*
 * Splits a host text at its last colon and turns the port digits into a number.
 */
#include "util/host_port.h"

#include "util/ascii.h"

namespace zorpcot {
namespace {

// The port text as a number from 1 to 65535, else 0.
int port_number(std::string_view text) {
  // Five digits at most keep the sum within int: it can reach 99999 and no more.
  if (text.empty() || text.size() > 5) return 0;
  int port = 0;
  for (char c : text) {
    if (!is_digit(c)) return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

}  // namespace

HostPort read_host_port(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return HostPort{std::string(text), std::nullopt};
  // "host:" gives port 0, not none, so a bad port differs from an absent one.
  return HostPort{std::string(text.substr(0, colon)), port_number(text.substr(colon + 1))};
}

}  // namespace zorpcot
