#include "input/delimited_reader.h"

#include <deque>

#include "core/delimited_row.h"
#include "core/fault_handler.h"
#include "input/sliding_buffer.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

static_assert(kRowStep <= SlidingBuffer::kPad);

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
  for (std::string_view bytes = source.ahead(kRowWindow);
       !bytes.empty() && rows.table.size() < count; bytes = source.ahead(kRowWindow)) {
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
  SlidingBuffer source(read_at, block_size, kRowWindow);
  DelimitedRows rows;
  TextTable& table = rows.table;
  table.reserve_bytes(expected_bytes + TextTable::kSlack);
  TerminatorCounter counter;
  PendingRows pending;
  bool sampled = false;
  for (std::string_view bytes = source.ahead(kRowWindow); !bytes.empty();
       bytes = source.ahead(kRowWindow)) {
    const std::uint64_t start = source.offset();
    const CutRow row = cut_row(bytes, start, table, counter);
    source.advance(row.taken);
    note_long_row(row, table, rows);
    pending.update(start, table.size(), counter.count());
    if (pending.size() > max_pending) {
      keep_rows(counter.count(), rows);
      count_to_end(source, counter);
      SlidingBuffer again(read_at, block_size, kRowWindow, pending.first());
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

// Reads the file at an offset.
SlidingBuffer::ReadAt reader_of(File& file) {
  return [&file](std::uint64_t offset, char* buffer, std::size_t size) {
    return file.read_at(offset, buffer, size);
  };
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
  return read_table(reader_of(file), kReadBlock, static_cast<std::size_t>(file.size()),
                    kMaxPendingRows);
}

RowScan scan_delimited_file(File& file, const std::function<void(const ScannedRow&)>& visit) {
  Operation op("scan_delimited_file");
  SlidingBuffer source(reader_of(file), kReadBlock, kRowWindow);
  TextTable row;  // the row being visited, alone
  TerminatorCounter counter;
  RowScan scan;
  for (std::string_view bytes = source.ahead(kRowWindow); !bytes.empty();
       bytes = source.ahead(kRowWindow)) {
    const std::uint64_t start = source.offset();
    const CutRow cut = cut_row(bytes, start, row, counter);
    source.advance(cut.taken);
    if (cut.at_window && !scan.first_long_row) scan.first_long_row = scan.cut;
    visit(ScannedRow{scan.cut, start, cut.taken, row.front(), scan.cut < counter.count()});
    ++scan.cut;
    row.resize(0);
  }
  scan.rows = counter.count();
  if (scan.first_long_row >= scan.rows) scan.first_long_row.reset();
  return scan;
}

}  // namespace zorpcot
