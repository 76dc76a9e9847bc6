// Feeds arbitrary bytes to the delimited text reader and checks what must hold for any file:
// a file it takes whole has one row per terminator, no quote, CR or LF left in a field and no
// row beyond its window; the same rows and the same refusal whatever the size of the blocks
// the file is read in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/delimited_reader.h"

namespace {

std::size_t terminators(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == '\r' && text[i + 1] == '\n') || (text[i] == '\n' && text[i + 1] == '\r')) {
      ++count;
      ++i;
    }
  }
  return count;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zorpcot::DelimitedRows read = zorpcot::parse_delimited_text(text, 4096);
  const zorpcot::TextTable& table = read.table;
  check(read.problem ? read.problem->line == table.size() + 1 : table.size() == terminators(text));
  for (std::size_t r = 0; r < table.size(); ++r) {
    const zorpcot::TextRow row = table[r];
    check(row.size() > 0);
    std::size_t row_length = row.size() - 1;  // the commas
    for (std::size_t i = 0; i < row.size(); ++i) {
      check(row[i].find_first_of("\"\r\n") == std::string_view::npos);
      row_length += row[i].size();
    }
    check(row_length <= 4094);
  }
  const zorpcot::DelimitedRows again = zorpcot::parse_delimited_text(text, 61);
  check(again.table == table && again.problem == read.problem);
  return 0;
}
