#include "core/line_file.h"

namespace zorpcot {

bool append_line(const std::string& path, const std::string& line) {
  File file = File::open_append(path);
  return file.append_whole(line + "\r\n");
}

bool HeldLineFile::append(const std::string& path, const std::string& line) {
  // Reopened when the name changed or no longer names the file held (deleted or replaced).
  if (path != path_ || !file_.is_named(path)) {
    // Closed first: a deleted file whose last holder this is must be gone before its name is
    // taken anew (Windows frees the name only then).
    file_.close();
    file_ = File::open_append(path);
    path_ = path;
  }
  return file_.append_whole(line + line_end_);
}

void append_line(File& file, const std::string& line) {
  // Two appends rather than one of a joined copy: the line may be a whole answer of the service.
  if (file.append(line)) file.append("\r\n");
}

File create_line_file(const std::string& path) { return File::create(path); }

}  // namespace zorpcot
