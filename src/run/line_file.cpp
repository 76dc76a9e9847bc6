/*
 * Appends text lines, each ended by CR LF, to files given by name or by open handle. The overloads
 * by name open or create the file for that one call, and the list overloads join their lines into
 * one string first, so that a list goes out in a single append.
 */
#include "run/line_file.h"

namespace zorpcot {
namespace {

std::string lines_of(const TextList& lines) {
  std::string bytes;
  for (std::size_t i = 0, count = ALENG(lines); i < count; ++i) bytes += *lines[i] + "\r\n";
  return bytes;
}

File open_or_create(const std::string& path) {
  File file = File::open_existing(path);
  if (!file.valid()) file = File::create(path);
  return file;
}

}  // namespace

std::size_t ALENG(const TextList& list) {
  // Stops at the first absent element: "a", absent, "b" counts 1, and "b" is not written.
  std::size_t count = 0;
  while (count < list.size() && list[count].has_value()) ++count;
  return count;
}

bool WRITEFILE(const std::string& path, const std::string& line) {
  File file = open_or_create(path);
  file.append(line + "\r\n");
  return true;
}

bool WRITEFILE(const std::string& path, const TextList& lines) {
  File file = open_or_create(path);
  file.append(lines_of(lines));
  return true;
}

bool WRITEFILE(File& file, const std::string& line) {
  file.append(line + "\r\n");
  return true;
}

bool WRITEFILE(File& file, const TextList& lines) {
  file.append(lines_of(lines));
  return true;
}

File create_line_file(const std::string& path) { return File::create(path); }

}  // namespace zorpcot
