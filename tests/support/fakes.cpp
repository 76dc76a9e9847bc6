/*
 * Plays back scripted random draws in order, and turns any use of the network into a test failure.
 */
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace zorpcot::test {

ScriptedRandom::ScriptedRandom(std::vector<int> numbers, std::vector<std::uint64_t> belows)
    : numbers_(numbers.begin(), numbers.end()), belows_(belows.begin(), belows.end()) {}

int ScriptedRandom::up_to_999() {
  if (numbers_.empty()) return 0;
  const int value = numbers_.front();
  numbers_.pop_front();
  return value;
}

std::uint64_t ScriptedRandom::below(std::uint64_t bound) {
  if (belows_.empty()) return 0;
  const std::uint64_t value = belows_.front();
  belows_.pop_front();
  // A scripted 12 with bound 10 gives 2; bound must not be 0 while values remain.
  return value % bound;
}

Connection NoNetwork::open(const Endpoint& endpoint, const Timeouts& /*timeouts*/) {
  ADD_FAILURE() << "unexpected connection to " << endpoint.host << ":" << endpoint.port;
  // ADD_FAILURE does not stop the test, so the caller still needs a failed connection to handle.
  return Connection{nullptr, "EOTHER"};
}

}  // namespace zorpcot::test
