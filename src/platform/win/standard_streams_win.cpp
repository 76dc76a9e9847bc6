#include <fcntl.h>
#include <io.h>

#include <cstdint>

#include "platform/standard_streams.h"

namespace zorpcot {

void secure_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // -1: not open; -2: the stream has no handle (started without one).
    const std::intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    const int null_device = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null_device >= 0 && null_device != fd) {
      _dup2(null_device, fd);
      _close(null_device);
    }
  }
  // A write to a pipe whose reader has gone fails with an error on Windows: nothing to change.
}

}  // namespace zorpcot
