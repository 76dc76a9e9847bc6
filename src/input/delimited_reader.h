#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/table.h"
#include "platform/files.h"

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

// One row of a file as read_delimited_file cuts it: its 0-based number, where its bytes lie
// (its terminator included), its fields, and whether it is already known to be one of the
// file's rows (see RowScan).
struct ScannedRow {
  std::size_t number;
  std::uint64_t offset;
  std::size_t length;
  TextRow fields;
  bool surely_kept;
};

// What a scan of a file found: how many rows the file has (one per terminator) and how many
// were cut from its bytes. Rows cut from number `rows` on lie past the last terminator and are
// none of the file's; when `rows` exceeds `cut`, the file's last rows are each one empty field
// at its end. The first row among the file's whose text did not fit the window, if any.
struct RowScan {
  std::size_t rows = 0;
  std::size_t cut = 0;
  std::optional<std::size_t> first_long_row;
};

// Cuts the open file's rows as read_delimited_file does and hands each to visit in file
// order, holding none of them: the row's fields are valid during the call only.
RowScan scan_delimited_file(File& file, const std::function<void(const ScannedRow&)>& visit);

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
