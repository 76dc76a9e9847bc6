#pragma once

#include <string>

#include "platform/files.h"

namespace zorpcot {

// Appends the line and CR LF to the file of that name: opens it shared (creating it when the
// open fails), appends and closes it, so the line is on disk when this returns. A line that
// cannot be written is lost silently.
void append_line(const std::string& path, const std::string& line);

// Appends the line and CR LF at the end of the open file; an invalid handle writes nothing.
void append_line(File& file, const std::string& line);

// Creates a line file empty (replacing any), held without sharing; invalid on failure.
File create_line_file(const std::string& path);

}  // namespace zorpcot
