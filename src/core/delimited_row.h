#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/table.h"

namespace zorpcot {

// A row, its terminator included, must fit in one window.
inline constexpr std::size_t kRowWindow = 4096;
// Bytes looked at in one step while cutting a row; the bytes cut must be readable this far
// past their end.
inline constexpr std::size_t kRowStep = 16;
static_assert(kRowStep <= TextTable::kSlack);

// Counts the terminators of a source, quotes not considered, from its CR and LF bytes handed
// over one by one in source order: a CR and an LF that follow each other make one terminator,
// paired greedily from left to right.
class TerminatorCounter {
 public:
  // The CR or LF at the position in the source.
  void line_end(std::uint64_t at, char c) {
    if (pending_ != 0 && pending_at_ + 1 == at && pending_ != c) {
      ++count_;
      pending_ = 0;
    } else {
      pending_ = c;
      pending_at_ = at;
    }
  }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
  char pending_ = 0;  // the last CR or LF handed over, when it is not part of a terminator
  std::uint64_t pending_at_ = 0;
};

// A row as cut from the source: the bytes it takes, whether a terminator ended it (else the
// window or the source did), whether its text holds a CR or an LF (lone, or a terminator
// inside quotes), and whether its bytes may hold one of 128 or more (a byte past the row in
// its window may count too).
struct CutRow {
  std::size_t taken = 0;
  bool terminated = false;
  bool line_break = false;
  bool eight_bit = false;
};

// Appends the row at the start of the bytes, which lie at offset in the source, to the table
// and tells what it took; hands every CR and LF it takes to the counter. The window rule: the
// first terminator outside double quotes within the first 4096 bytes ends the row and is
// taken with it; without one the row is the whole window. The row's quotes are dropped and it
// is cut at every comma, which stays as the fields' separator. The bytes must be readable
// kRowStep bytes past their end. Cutting the bytes a row took again gives the same row.
CutRow cut_row(std::string_view bytes, std::uint64_t offset, TextTable& table,
               TerminatorCounter& counter);

// How a source's bytes are read: as they are (Windows-1252), or as UTF-8 converted to
// Windows-1252.
enum class TextEncoding { windows_1252, utf8 };

// cut_row for a source in the encoding. A whole row (ended by a terminator, no line break
// inside) of a UTF-8 source holding bytes of 128 or more is cut again in its place from its
// bytes converted to Windows-1252 (through buffer): converting first cuts the same row, since
// the bytes cutting looks at are ASCII, which UTF-8 sequences never hold. Nothing, with the row
// dropped, when the row has a character without a Windows-1252 form or bytes that are not
// UTF-8.
std::optional<CutRow> cut_row_in(TextEncoding encoding, std::string_view bytes,
                                 std::uint64_t offset, TextTable& table, TerminatorCounter& counter,
                                 std::string& buffer);

}  // namespace zorpcot
