#pragma once

#include <cstdint>
#include <optional>

#include "platform/random.h"

namespace zorpcot {

// The minimal standard multiplicative congruential generator (48271, 2^31 - 1).
// Seeded at its first draw from the clock in milliseconds mixed with the thread's
// identity, unless a seed is given.
class MinStdRandom final : public Random {
 public:
  MinStdRandom() = default;
  explicit MinStdRandom(std::uint32_t seed);

  // The Random number: whole part of ((s - 1) / 2147483646) x 1000 for the next state s.
  int up_to_999() override;
  // Uniform in [0, bound), from three draws of the generator.
  std::uint64_t below(std::uint64_t bound) override;

 private:
  std::uint32_t next_state();
  std::optional<std::uint32_t> state_;
};

}  // namespace zorpcot
