#include "core/line_file.h"

namespace zorpcot {

void append_line(const std::string& path, const std::string& line) {
  File file = File::open_existing(path);
  if (!file.valid()) file = File::create(path);
  file.append(line + "\r\n");
}

void append_line(File& file, const std::string& line) { file.append(line + "\r\n"); }

File create_line_file(const std::string& path) { return File::create(path); }

}  // namespace zorpcot
