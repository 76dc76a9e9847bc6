/*
 * Wraps poll() for one descriptor, repeating it until the socket is ready, the deadline passes or
 * poll() fails.
 */
#include "platform/posix/socket_wait.h"

#include <poll.h>

#include <cerrno>

namespace zorpcot::posix {

WaitResult wait_for(int fd, short events, const Deadline& deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int left = deadline.remaining_ms();
    int ready = ::poll(&entry, 1, left);
    if (ready > 0) return WaitResult::ready;
    if (ready == 0) {
      // With 1 ms left the wait counts as over; with 5 ms left it polls again.
      if (deadline.remaining_ms() <= 1) return WaitResult::timeout;
      continue;  // woke early (rounding): wait for the rest
    }
    if (errno != EINTR) return WaitResult::failed;
  }
}

}  // namespace zorpcot::posix
