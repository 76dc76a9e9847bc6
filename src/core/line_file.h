#pragma once

#include <string>
#include <utility>

#include "platform/files.h"

namespace zorpcot {

// Appends the line and CR LF to the file of that name (created when missing) in one write and
// closes it, so the line is on disk when this returns and a reader never sees part of it: a
// line that does not fit whole (a full disk) is taken back. True when the line is on disk.
bool append_line(const std::string& path, const std::string& line);

// A line file appended to by name like append_line, but held open from its first line on
// instead of being opened and closed for each: reopened when the name changes or no longer
// names the file held (deleted, renamed or replaced meanwhile). Each line, with its CR LF, is
// one append at the end of the file, taken back when it does not fit whole.
class HeldLineFile {
 public:
  // Lines end in CR LF, or in the given line end.
  explicit HeldLineFile(std::string line_end = "\r\n") : line_end_(std::move(line_end)) {}
  // True when the line is on disk.
  bool append(const std::string& path, const std::string& line);

 private:
  std::string line_end_;
  std::string path_;
  File file_;
};

// Appends the line and CR LF at the end of the open file; an invalid handle writes nothing.
void append_line(File& file, const std::string& line);

// Creates a line file empty (replacing any), held without sharing; invalid on failure.
File create_line_file(const std::string& path);

}  // namespace zorpcot
