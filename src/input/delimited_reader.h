#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/table.h"

namespace zorpcot {

// Reads a comma-separated file into rows of fields. One row per CR LF / LF CR terminator in
// the file; each row is read with a 4096-byte window honouring double quotes, its quotes are
// dropped and it is cut at every comma. Never fails: a file that cannot be
// opened gives an empty table.
TextTable read_delimited_file(const std::string& path);

// A comma-separated file as read_delimited_file reads it, and the first of its rows (0-based)
// whose text did not fit the 4096-byte window and was cut at its end, if any.
struct DelimitedRows {
  TextTable table;
  std::optional<std::size_t> first_long_row;
};
DelimitedRows read_delimited_rows(const std::string& path);

// The file is read in blocks of this size.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Rows read past the terminators counted so far may still be dropped at the end (a file of
// long lines without terminators has no rows at all). Once more than this many are held, the
// reader lets them go, only counts the terminators of the rest of the file, and then reads
// again from the first row let go as far as the count reaches: such a file costs a bounded
// amount of memory, not its size.
inline constexpr std::size_t kMaxPendingRows = 256;

// The same rules applied to bytes already in memory (a whole file's contents), taken
// block_size bytes at a time as the file would be, with the given bound on pending rows.
TextTable parse_delimited_text(std::string_view text, std::size_t block_size = kReadBlock,
                               std::size_t max_pending_rows = kMaxPendingRows);

}  // namespace zorpcot
