#include "platform/files.h"

namespace zorpcot {

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), name_taken_(other.name_taken_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    name_taken_ = other.name_taken_;
    other.fd_ = -1;
  }
  return *this;
}

std::string read_whole_file(const std::string& path) {
  File file = File::open_read(path);
  std::string bytes;
  if (!file.valid()) return bytes;
  bytes.reserve(file.size());
  char buffer[1 << 16];
  while (const std::size_t count = file.read(buffer, sizeof buffer)) bytes.append(buffer, count);
  return bytes;
}

}  // namespace zorpcot
