#pragma once

#include <chrono>

namespace zorpcot::posix {

// A point in time after which a wait has run out.
class Deadline {
 public:
  explicit Deadline(int timeout_ms)
      : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms)) {}
  // Milliseconds left, 0 once passed.
  int remaining_ms() const;

 private:
  std::chrono::steady_clock::time_point end_;
};

enum class WaitResult { ready, timeout, failed };

// Waits until the socket is ready for the poll events (POLLIN, POLLOUT) or the deadline passes.
// Interrupted waits resume with the time that is left. An error or hang-up counts as ready so
// that the following call reports it.
WaitResult wait_for(int fd, short events, const Deadline& deadline);

}  // namespace zorpcot::posix
