#include "core/line_file.h"

namespace zorpcot {

namespace {

File open_or_create(const std::string& path) {
  File file = File::open_existing(path);
  if (!file.valid()) file = File::create(path);
  return file;
}

}  // namespace

void append_line(const std::string& path, const std::string& line) {
  File file = open_or_create(path);
  file.append(line + "\r\n");
}

void HeldLineFile::append(const std::string& path, const std::string& line) {
  // Reopened when the name changed or no longer names the file held (deleted or replaced).
  if (path != path_ || !file_.is_named(path)) {
    file_ = open_or_create(path);
    path_ = path;
  }
  file_.append(line + "\r\n");
}

void append_line(File& file, const std::string& line) {
  // Two appends rather than one of a joined copy: the line may be a whole answer of the service.
  if (file.append(line)) file.append("\r\n");
}

File create_line_file(const std::string& path) { return File::create(path); }

}  // namespace zorpcot
