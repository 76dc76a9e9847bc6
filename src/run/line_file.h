#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zorpcot {

// A list of lines; an absent element ends what is written.
using TextList = std::vector<std::optional<std::string>>;

// ALENG: how many elements come before the first absent one.
std::size_t ALENG(const TextList& list);

// WRITEFILE by name: opens the file shared (creating it when the open fails), appends the
// line with CR LF and closes it. Always true; a line that cannot be written is lost silently.
bool WRITEFILE(const std::string& path, const std::string& line);
bool WRITEFILE(const std::string& path, const TextList& lines);

// WRITEFILE by handle: appends at the end of the open file; an invalid handle writes nothing.
bool WRITEFILE(File& file, const std::string& line);
bool WRITEFILE(File& file, const TextList& lines);

// Creates a line file empty (replacing any), held without sharing; invalid on failure.
File create_line_file(const std::string& path);

}  // namespace zorpcot
