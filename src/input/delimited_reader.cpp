#include "input/delimited_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/fault_handler.h"
#include "input/sliding_buffer.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

// A row, its terminator included, must fit in one window.
constexpr std::size_t kWindow = 4096;
// Bytes looked at in one step while cutting a row.
constexpr std::size_t kStep = 16;
static_assert(kStep <= SlidingBuffer::kPad && kStep <= TextTable::kSlack);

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

// The bytes among the kStep bytes at p that cutting a row looks at, one bit per byte.
struct SpecialBytes {
  unsigned quotes = 0;
  unsigned commas = 0;
  unsigned line_ends = 0;  // CR and LF
};

SpecialBytes special_bytes(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto where = [&bytes](char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
  };
  return {where('"'), where(','), where('\r') | where('\n')};
#else
  SpecialBytes found;
  for (std::size_t i = 0; i < kStep; ++i) {
    const unsigned bit = 1u << i;
    if (p[i] == '"') found.quotes |= bit;
    if (p[i] == ',') found.commas |= bit;
    if (p[i] == '\r' || p[i] == '\n') found.line_ends |= bit;
  }
  return found;
#endif
}

// A row as cut from the source: the bytes it takes, and whether it was cut at the end of the
// window because no terminator ended it there (a row longer than a row may be).
struct CutRow {
  std::size_t taken = 0;
  bool at_window = false;
};

// Appends the row at the start of the bytes, which lie at offset in the source, to the table
// and tells what it took; hands every CR and LF it takes to the counter. The
// window rule: the first terminator outside double quotes within the first 4096
// bytes ends the row and is taken with it; without one the row is the whole window. The row's
// quotes are dropped and it is cut at every comma, which stays as the fields' separator. The
// bytes must be readable kStep bytes past their end: the row is copied kStep bytes at a time,
// each step up to the next quote, CR or LF.
CutRow cut_row(std::string_view bytes, std::uint64_t offset, TextTable& table,
               TerminatorCounter& counter) {
  const std::size_t end = std::min(bytes.size(), kWindow);
  const char* const in = bytes.data();
  char* const out = table.begin_row(end);
  std::size_t pos = 0;      // in the window
  std::size_t written = 0;  // bytes of the row so far
  bool inside = false;      // within double quotes
  for (;;) {
    std::memcpy(out + written, in + pos, kStep);
    const std::size_t left = end - pos;
    const unsigned in_window = left < kStep ? (1u << left) - 1 : (1u << kStep) - 1;
    const SpecialBytes special = special_bytes(in + pos);
    const unsigned stops = (special.quotes | special.line_ends) & in_window;
    const std::size_t plain =
        stops != 0 ? static_cast<std::size_t>(std::countr_zero(stops)) : std::min(kStep, left);
    for (unsigned commas = special.commas & ((1u << plain) - 1); commas != 0;
         commas &= commas - 1) {
      table.end_field(written + static_cast<std::size_t>(std::countr_zero(commas)));
    }
    pos += plain;
    written += plain;
    if (stops == 0) {
      if (pos == end) break;
      continue;
    }
    const char c = in[pos++];
    if (c == '"') {
      inside = !inside;
      continue;
    }
    counter.line_end(offset + pos - 1, c);
    if (!inside && pos < end && in[pos] == (c == '\r' ? '\n' : '\r')) {
      counter.line_end(offset + pos, in[pos]);
      table.end_row(written);
      return {pos + 1, false};
    }
    out[written++] = c;
  }
  table.end_row(written);
  return {end, end == kWindow};
}

// Notes the row just cut, the table's last, when it is the first cut at the window.
void note_long_row(const CutRow& row, const TextTable& table, DelimitedRows& rows) {
  if (row.at_window && !rows.first_long_row) rows.first_long_row = table.size() - 1;
}

// After this many bytes the rows and fields so far tell how many the whole source will give.
constexpr std::size_t kSample = std::size_t{1} << 18;

// Makes room for the rows and fields of the whole source at the rate of those read so far
// (with a margin), so that the table need not move them while it grows. Reserving more than
// is used costs address space only.
void reserve_by_sample(TextTable& table, std::size_t sample_bytes, std::size_t source_bytes) {
  const double scale = 1.25 * static_cast<double>(source_bytes) / static_cast<double>(sample_bytes);
  table.reserve(static_cast<std::size_t>(static_cast<double>(table.size()) * scale),
                static_cast<std::size_t>(static_cast<double>(table.field_count()) * scale));
}

// Hands every CR and LF from the current position of the source to its end to the counter.
void count_to_end(SlidingBuffer& source, TerminatorCounter& counter) {
  for (std::string_view bytes = source.ahead(1); !bytes.empty(); bytes = source.ahead(1)) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' || bytes[i] == '\n') counter.line_end(source.offset() + i, bytes[i]);
    }
    source.advance(bytes.size());
  }
}

// Where the rows read past the terminators counted so far begin: the rows that may yet be
// dropped. Only rows that end without a terminator (a full window) make the list grow.
class PendingRows {
 public:
  // After a row that began at start was read: rows is the table's size, counted the count.
  void update(std::uint64_t start, std::size_t rows, std::size_t counted) {
    if (rows > counted) starts_.push_back(start);
    const std::size_t pending = rows > counted ? rows - counted : 0;
    while (starts_.size() > pending) starts_.pop_front();
  }
  std::size_t size() const { return starts_.size(); }
  // Where the first pending row begins.
  std::uint64_t first() const { return starts_.front(); }

 private:
  std::deque<std::uint64_t> starts_;
};

// Appends rows read from the source until the table has count rows or the source ends.
void read_rows_up_to(SlidingBuffer& source, std::size_t count, DelimitedRows& rows) {
  TerminatorCounter unused;
  for (std::string_view bytes = source.ahead(kWindow); !bytes.empty() && rows.table.size() < count;
       bytes = source.ahead(kWindow)) {
    const CutRow row = cut_row(bytes, source.offset(), rows.table, unused);
    source.advance(row.taken);
    note_long_row(row, rows.table, rows);
  }
}

// Keeps the first count rows, and the long row noted only when it is among them.
void keep_rows(std::size_t count, DelimitedRows& rows) {
  rows.table.resize(count);
  if (rows.first_long_row && *rows.first_long_row >= count) rows.first_long_row.reset();
}

// Reads the rows one after the other, each through its window, to the end of the source: the
// rows cover every byte once, so they also count the terminators of the whole source. Then
// keeps one row per terminator. Rows are read the same way whether or not more are wanted, so
// reading on to the end and dropping the rows past the count gives the rows a count-first
// reading gives; when the rows run out first, the rest are read at the end of the source, each
// one empty field. When more than max_pending rows past the count are held, they are let go,
// the rest of the source is only counted, and the rows are read again from the first one let
// go up to the count.
DelimitedRows read_table(const SlidingBuffer::ReadAt& read_at, std::size_t block_size,
                         std::size_t expected_bytes, std::size_t max_pending) {
  SlidingBuffer source(read_at, block_size, kWindow);
  DelimitedRows rows;
  TextTable& table = rows.table;
  table.reserve_bytes(expected_bytes + TextTable::kSlack);
  TerminatorCounter counter;
  PendingRows pending;
  bool sampled = false;
  for (std::string_view bytes = source.ahead(kWindow); !bytes.empty();
       bytes = source.ahead(kWindow)) {
    const std::uint64_t start = source.offset();
    const CutRow row = cut_row(bytes, start, table, counter);
    source.advance(row.taken);
    note_long_row(row, table, rows);
    pending.update(start, table.size(), counter.count());
    if (pending.size() > max_pending) {
      keep_rows(counter.count(), rows);
      count_to_end(source, counter);
      SlidingBuffer again(read_at, block_size, kWindow, pending.first());
      read_rows_up_to(again, counter.count(), rows);
      break;
    }
    if (!sampled && source.offset() >= kSample) {
      reserve_by_sample(table, static_cast<std::size_t>(source.offset()), expected_bytes);
      sampled = true;
    }
  }
  keep_rows(counter.count(), rows);  // text after the last terminator belongs to no row
  return rows;
}

}  // namespace

TextTable parse_delimited_text(std::string_view text, std::size_t block_size,
                               std::size_t max_pending_rows) {
  const auto read_at = [text](std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset >= text.size()) return std::size_t{0};
    return text.copy(buffer, size, static_cast<std::size_t>(offset));
  };
  return read_table(read_at, block_size, text.size(), max_pending_rows).table;
}

TextTable read_delimited_file(const std::string& path) { return read_delimited_rows(path).table; }

DelimitedRows read_delimited_rows(const std::string& path) {
  Operation op("read_delimited_rows");
  File file = File::open_read(path);
  if (!file.valid()) return {};
  const auto read_at = [&file](std::uint64_t offset, char* buffer, std::size_t size) {
    return file.read_at(offset, buffer, size);
  };
  return read_table(read_at, kReadBlock, static_cast<std::size_t>(file.size()), kMaxPendingRows);
}

}  // namespace zorpcot
