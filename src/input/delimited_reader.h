#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/table.h"

namespace zorpcot {

// Reads a comma-separated file into rows of fields. One row per CR LF / LF CR terminator in
// the file; each row is read with a 4096-byte window honouring double quotes, its quotes are
// dropped and it is cut at every comma. Never fails: a file that cannot be
// opened gives an empty table.
TextTable read_delimited_file(const std::string& path);

// The file is read in blocks of this size.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The same rules applied to bytes already in memory (a whole file's contents), taken
// block_size bytes at a time as the file would be.
TextTable parse_delimited_text(std::string_view text, std::size_t block_size = kReadBlock);

}  // namespace zorpcot
