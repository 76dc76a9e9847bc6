#pragma once

#include <signal.h>

namespace zorpcot::posix {

// Writing to a connection the peer has closed raises SIGPIPE when the call cannot be told not
// to (OpenSSL's write(), sendfile). While one of these lives, SIGPIPE is blocked for this thread
// and a SIGPIPE raised meanwhile is consumed, so a broken connection shows as a failed call
// instead of ending the process.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_mask_;
  bool was_pending_ = false;
};

}  // namespace zorpcot::posix
