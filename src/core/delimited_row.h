#pragma once

#include <cstddef>
#include <cstdint>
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

// A row as cut from the source: the bytes it takes, and whether it was cut at the end of the
// window because no terminator ended it there (a row longer than a row may be).
struct CutRow {
  std::size_t taken = 0;
  bool at_window = false;
};

// Appends the row at the start of the bytes, which lie at offset in the source, to the table
// and tells what it took; hands every CR and LF it takes to the counter. The window rule: the
// first terminator outside double quotes within the first 4096 bytes ends the row and is
// taken with it; without one the row is the whole window. The row's quotes are dropped and it
// is cut at every comma, which stays as the fields' separator. The bytes must be readable
// kRowStep bytes past their end. Cutting the bytes a row took again gives the same row.
CutRow cut_row(std::string_view bytes, std::uint64_t offset, TextTable& table,
               TerminatorCounter& counter);

}  // namespace zorpcot
