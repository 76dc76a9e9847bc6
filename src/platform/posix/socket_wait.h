#pragma once

#include "platform/deadline.h"

namespace zorpcot::posix {

using zorpcot::Deadline;
using zorpcot::ExchangeClock;

enum class WaitResult { ready, timeout, failed };

// Waits until the socket is ready for the poll events (POLLIN, POLLOUT) or the deadline passes.
// Interrupted waits resume with the time that is left. An error or hang-up counts as ready so
// that the following call reports it.
WaitResult wait_for(int fd, short events, const Deadline& deadline);

}  // namespace zorpcot::posix
