#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/delimited_row.h"
#include "core/table.h"
#include "platform/files.h"

namespace zorpcot {

// Why a file's rows cannot be taken as the caller wrote them.
enum class RowFault {
  no_line_end,      // text follows the file's last CR LF / LF CR terminator
  line_break,       // the row's text holds a CR or an LF (lone, or a terminator inside quotes)
  too_long,         // the row's text does not fit the 4096-byte window
  no_windows_1252,  // a file read as UTF-8: a character without a Windows-1252 form, or bytes
                    // that are not UTF-8
};

// The first row of a file that cannot be read as written: its line (1-based) and the fault.
struct RowProblem {
  std::size_t line;
  RowFault fault;
  bool operator==(const RowProblem&) const = default;
};

// A comma-separated file's rows, each ended by a CR LF or LF CR terminator outside double
// quotes within a 4096-byte window, its quotes dropped and cut at every comma; a single
// end-of-file byte 26 after the last terminator is not read. A file that starts with a
// byte-order mark (EF BB BF, not read), or whose rows are valid UTF-8 holding a multi-byte
// sequence, is read as UTF-8 converted to Windows-1252; any other is taken byte for byte.
// Reading stops at the first row that cannot be read as written (see RowFault): the table then
// holds the rows before it. A file that cannot be opened has no rows.
struct DelimitedRows {
  TextTable table;
  std::optional<RowProblem> problem;
  TextEncoding encoding = TextEncoding::windows_1252;
};
DelimitedRows read_delimited_rows(const std::string& path);

// One row of a file as read_delimited_rows cuts it: its 0-based number, where its bytes lie
// (its terminator included) and its fields.
struct ScannedRow {
  std::size_t number;
  std::uint64_t offset;
  std::size_t length;
  TextRow fields;
};

// What a scan of a file found: how many rows it handed over, the row that stopped it, and, for
// a scan as Windows-1252, whether the rows were valid UTF-8 holding a multi-byte sequence (the
// file is then to be scanned again as UTF-8).
struct RowScan {
  std::size_t rows = 0;
  std::optional<RowProblem> problem;
  bool looks_utf8 = false;
};

// The encoding a file is first read in: UTF-8 when it starts with a byte-order mark, else
// Windows-1252.
TextEncoding marked_encoding(File& file);

// Cuts the open file's rows in the encoding as read_delimited_rows does and hands each to visit
// in file order, holding none of them: the row's fields are valid during the call only.
RowScan scan_delimited_file(File& file, TextEncoding encoding,
                            const std::function<void(const ScannedRow&)>& visit);

// The file is read in blocks of this size.
inline constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The same rules applied to bytes already in memory (a whole file's contents), taken
// block_size bytes at a time as the file would be. For tests and the fuzz target.
DelimitedRows parse_delimited_text(std::string_view text, std::size_t block_size = kReadBlock);

}  // namespace zorpcot
