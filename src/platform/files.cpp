/*
 * Holds the parts of File and FileLock that need no system call of their own: handing over
 * ownership, and reading a whole file through File.
 */
#include "platform/files.h"

#include <utility>

namespace zorpcot {

File::~File() { close(); }

File::File(File&& other) noexcept : handle_(other.handle_), name_taken_(other.name_taken_) {
  // Otherwise both objects would close the same handle.
  other.handle_ = kNoFileHandle;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    name_taken_ = other.name_taken_;
    other.handle_ = kNoFileHandle;
  }
  return *this;
}

FileLock::~FileLock() { release(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is given back before the other one is taken over.
    release();
    file_ = std::move(other.file_);
  }
  return *this;
}

std::string read_whole_file(const std::string& path) {
  File file = File::open_read(path);
  std::string bytes;
  if (!file.valid()) return bytes;
  // Only a size hint; the loop reads until a count of 0.
  bytes.reserve(file.size());
  char buffer[1 << 16];
  while (const std::size_t count = file.read(buffer, sizeof buffer)) bytes.append(buffer, count);
  return bytes;
}

}  // namespace zorpcot
