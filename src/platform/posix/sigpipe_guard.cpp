/*
 * Blocks SIGPIPE for the calling thread, then consumes one raised meanwhile and restores the old
 * mask.
 */
#include "platform/posix/sigpipe_guard.h"

#include <ctime>

namespace zorpcot::posix {
namespace {

sigset_t pipe_only() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

SigpipeGuard::SigpipeGuard() {
  sigset_t pending;
  sigpending(&pending);
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  const sigset_t pipe = pipe_only();
  pthread_sigmask(SIG_BLOCK, &pipe, &old_mask_);
}

SigpipeGuard::~SigpipeGuard() {
  // A SIGPIPE that was pending before the guard is not ours to consume.
  if (!was_pending_) {
    const sigset_t pipe = pipe_only();
    timespec zero{0, 0};
    // Has to come before the mask is restored, which would deliver the signal.
    while (sigtimedwait(&pipe, nullptr, &zero) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

}  // namespace zorpcot::posix
