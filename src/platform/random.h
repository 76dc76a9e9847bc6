#pragma once

#include <cstdint>

namespace zorpcot {

// A source of random draws. Tests substitute a scripted source.
class Random {
 public:
  virtual ~Random() = default;
  // A whole number from 0 to 999, both included.
  virtual int up_to_999() = 0;
  // A uniformly drawn whole number from 0 to bound - 1 (bound > 0).
  virtual std::uint64_t below(std::uint64_t bound) = 0;
};

}  // namespace zorpcot
