// Windows: a handle that shares nothing, so no other open (for writing or deleting) succeeds.
#include <windows.h>

#include "support/locked_file.h"

namespace zorpcot::test {

LockedFile::LockedFile(std::string path) : path_(std::move(path)) {
  const HANDLE handle = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  locked_ = handle != INVALID_HANDLE_VALUE;
  if (locked_) handle_ = handle;
}

void LockedFile::unlock() {
  if (locked_) CloseHandle(static_cast<HANDLE>(handle_));
  locked_ = false;
}

}  // namespace zorpcot::test
