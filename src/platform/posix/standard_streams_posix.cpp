#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/standard_streams.h"

namespace zorpcot {

void secure_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    // The lowest free descriptor is this one, since the lower ones are open by now.
    ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
  // EPIPE instead of SIGPIPE. Programs the run starts get the default back (see the desktop
  // opener).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace zorpcot
