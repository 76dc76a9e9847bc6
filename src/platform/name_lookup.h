#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "platform/bounded_call.h"

namespace zorpcot {

// A host's address as the system's lookup gives it, or the name of the error that prevented it.
template <typename Address>
struct LookedUp {
  Address address{};
  std::string error;
};

// Looks the host up within timeout_ms ("Timeout" after that) by the same steps on every
// platform: an address literal is converted right here; a name is looked up on a detached
// thread, since the system's lookup cannot be bounded (glibc's resolver may wait far longer).
// System names the platform's pieces: Address, look_up(host, port, numeric_only) giving
// LookedUp<Address> (numeric_only: convert an address literal, look up no name), and
// thread_failure(error) naming the std::system_error thrown when no thread could be started.
template <typename System>
LookedUp<typename System::Address> look_up_within(const std::string& host, int port,
                                                  int timeout_ms) {
  using Result = LookedUp<typename System::Address>;
  Result literal = System::look_up(host, port, true);
  if (literal.error.empty()) return literal;
  try {
    std::optional<Result> found = call_within<Result>(
        [host, port] { return System::look_up(host, port, false); }, timeout_ms);
    return found ? *found : Result{{}, "Timeout"};
  } catch (const std::system_error& error) {
    return Result{{}, System::thread_failure(error)};
  }
}

}  // namespace zorpcot
