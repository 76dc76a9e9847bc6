#pragma once

#include <chrono>

namespace zorpcot {

// A point in time after which a wait has run out.
class Deadline {
 public:
  explicit Deadline(int timeout_ms)
      : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms)) {}
  explicit Deadline(std::chrono::steady_clock::time_point end) : end_(end) {}
  // Milliseconds left, rounded up so that a wait never ends a fraction early; 0 once passed.
  int remaining_ms() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_ - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
  }
  bool passed() const { return std::chrono::steady_clock::now() >= end_; }
  // The earlier of the two.
  static Deadline earlier(const Deadline& a, const Deadline& b) { return a.end_ < b.end_ ? a : b; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// How long a wait may last: one wait timeout, or the rest of the exchange (the wait for the
// first byte of an answer, which a busy service starts late).
enum class WaitLength { single, rest_of_exchange };

// The bounds of one exchange: every single wait, and the end of the whole exchange, which
// begins when these are made.
class ExchangeClock {
 public:
  ExchangeClock(int wait_ms, int exchange_ms) : wait_ms_(wait_ms), end_(exchange_ms) {}
  // For a wait starting now: the wait timeout, cut short by the end of the exchange.
  Deadline next_wait() const { return Deadline::earlier(Deadline(wait_ms_), end_); }
  // For a wait of the length starting now.
  Deadline next_wait(WaitLength length) const {
    return length == WaitLength::single ? next_wait() : end_;
  }
  int wait_ms() const { return wait_ms_; }
  bool expired() const { return end_.passed(); }

 private:
  int wait_ms_;
  Deadline end_;
};

}  // namespace zorpcot
