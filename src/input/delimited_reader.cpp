#include "input/delimited_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "input/sliding_buffer.h"
#include "platform/files.h"
#include "run/fault_handler.h"

namespace zorpcot {
namespace {

// A row, its terminator included, must fit in one window.
constexpr std::size_t kWindow = 4096;

// The position of the first byte c in [from, to), or to when there is none.
std::size_t find_byte(std::string_view text, char c, std::size_t from, std::size_t to) {
  if (from >= to) return to;
  const void* found = std::memchr(text.data() + from, c, to - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : to;
}

// The first terminator (CR LF or LF CR) starting at or after from with both bytes before end,
// or end when there is none. Every terminator holds an LF, so the search jumps from LF to LF;
// the earliest pair wins, which is the greedy left-to-right reading.
std::size_t find_terminator(std::string_view text, std::size_t from, std::size_t end) {
  while (from + 1 < end) {
    const std::size_t lf = find_byte(text, '\n', from, end);
    if (lf == end) return end;
    if (lf > from && text[lf - 1] == '\r') return lf - 1;
    if (lf + 1 < end && text[lf + 1] == '\r') return lf;
    from = lf + 1;
  }
  return end;
}

// The number of terminators in the whole source, quotes not considered. Each look ends
// before the last buffered byte unless a terminator took it: it may pair with the next block.
std::size_t count_terminators(SlidingBuffer& source) {
  std::size_t count = 0;
  for (std::string_view bytes = source.ahead(2); bytes.size() >= 2; bytes = source.ahead(2)) {
    std::size_t pos = 0;
    for (std::size_t at = find_terminator(bytes, 0, bytes.size()); at < bytes.size();
         at = find_terminator(bytes, pos, bytes.size())) {
      ++count;
      pos = at + 2;
    }
    source.advance(std::max(pos, bytes.size() - 1));
  }
  return count;
}

// Where one row lies from the current position and where the next one starts.
struct RowSpan {
  std::size_t length = 0;
  std::size_t next = 0;
};

// The row at the start of the bytes by the window rule: the first terminator outside double
// quotes within the first 4096 bytes ends it; without one the row is the whole window.
RowSpan next_row(std::string_view bytes) {
  const std::size_t end = std::min(bytes.size(), kWindow);
  RowSpan row{0, end};
  std::size_t outside = 0;  // quotes are closed from here on
  std::size_t terminator = find_terminator(bytes, 0, end);
  for (;;) {
    const std::size_t open = find_byte(bytes, '"', outside, terminator);
    if (open == terminator) break;
    const std::size_t close = find_byte(bytes, '"', open + 1, end);
    if (close == end) {
      terminator = end;  // every later terminator of the window lies inside the quotes
      break;
    }
    outside = close + 1;
    if (terminator < outside) terminator = find_terminator(bytes, outside, end);
  }
  if (terminator < end) {
    row.length = terminator;
    row.next = terminator + 2;
  } else {
    row.length = end;
  }
  return row;
}

// Where one field lies in a row text, and whether it holds a double quote to drop.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool has_quotes = false;
};

// The row text cut at every comma, each field with its double quotes removed (quotes are
// never commas, so removing them first or per field gives the same fields). One pass finds
// the fields, so that the row is sized once; spans is scratch space reused from row to row.
Row split_fields(std::string_view text, std::vector<FieldSpan>& spans) {
  spans.assign(1, FieldSpan{});
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',') {
      spans.back().end = i;
      spans.push_back(FieldSpan{i + 1, i + 1, false});
    } else if (text[i] == '"') {
      spans.back().has_quotes = true;
    }
  }
  spans.back().end = text.size();
  Row row;
  row.reserve(spans.size());
  for (const FieldSpan& span : spans) {
    std::string& field = row.emplace_back(text.substr(span.begin, span.end - span.begin));
    if (span.has_quotes) std::erase(field, '"');
  }
  return row;
}

// Counts the rows, then reads them from the start, each through its window.
Table read_table(SlidingBuffer& source) {
  const std::size_t rows = count_terminators(source);
  source.rewind();
  Table table;
  table.reserve(rows);
  std::vector<FieldSpan> spans;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string_view bytes = source.ahead(kWindow);
    const RowSpan row = next_row(bytes);
    table.push_back(split_fields(bytes.substr(0, row.length), spans));
    source.advance(row.next);
  }
  return table;
}

}  // namespace

Table parse_delimited_text(std::string_view text, std::size_t block_size) {
  SlidingBuffer source(
      [text](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
        if (offset >= text.size()) return 0;
        return text.copy(buffer, size, static_cast<std::size_t>(offset));
      },
      block_size, kWindow);
  return read_table(source);
}

Table FPARSESHA(const std::string& path) {
  Operation op("FPARSESHA");
  File file = File::open_read(path);
  if (!file.valid()) return {};
  SlidingBuffer source([&file](std::uint64_t offset, char* buffer,
                               std::size_t size) { return file.read_at(offset, buffer, size); },
                       kReadBlock, kWindow);
  return read_table(source);
}

}  // namespace zorpcot
