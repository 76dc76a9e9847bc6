/*
 * Steps one 31-bit state by multiplication and remainder, and derives both kinds of number from
 * it. The state stays from 1 to 2147483646, so subtracting 1 gives a draw that starts at 0.
 */
#include "core/random_number.h"

#include <chrono>
#include <functional>
#include <thread>

namespace zorpcot {
namespace {

constexpr std::uint64_t kModulus = 2147483647;  // 2^31 - 1
constexpr std::uint64_t kMultiplier = 48271;

std::uint32_t clock_seed() {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(millis) ^ thread) % kModulus);
}

}  // namespace

MinStdRandom::MinStdRandom(std::uint32_t seed) : state_(seed) {}

std::uint32_t MinStdRandom::next_state() {
  if (!state_) state_ = clock_seed();
  // A zero state would stay zero for ever.
  const std::uint64_t state = *state_ % kModulus == 0 ? 1 : *state_ % kModulus;
  // The product stays below 2^47, so it cannot overflow 64 bits.
  state_ = static_cast<std::uint32_t>(state * kMultiplier % kModulus);
  return *state_;
}

int MinStdRandom::up_to_999() {
  // The largest state gives just under 1, so the result stops at 999.
  const double unit = static_cast<double>(next_state() - 1) / static_cast<double>(kModulus - 1);
  return static_cast<int>(unit * 1000.0);
}

std::uint64_t MinStdRandom::below(std::uint64_t bound) {
  // The draws are three digits in base 2147483646, nearly 2^93 values, so the remainder's bias is
  // tiny even for a 64-bit bound. The bound must not be 0.
  unsigned __int128 wide = 0;
  for (int i = 0; i < 3; ++i) wide = wide * (kModulus - 1) + (next_state() - 1);
  return static_cast<std::uint64_t>(wide % bound);
}

}  // namespace zorpcot
