#include "input/delimited_reader.h"

#include "core/delimited_row.h"
#include "core/fault_handler.h"
#include "input/sliding_buffer.h"
#include "platform/files.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

static_assert(kRowStep <= SlidingBuffer::kPad);

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEndOfFileMark = "\x1A";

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

// Whether the source starts with a byte-order mark.
bool marked(const SlidingBuffer::ReadAt& read_at) {
  char start[kByteOrderMark.size()];
  return read_at(0, start, sizeof start) == sizeof start &&
         std::string_view(start, sizeof start) == kByteOrderMark;
}

// The rows of a source in an encoding one after the other, past the byte-order mark of a UTF-8
// source, up to the end of the source or the first row that cannot be read as written.
class RowSource {
 public:
  RowSource(const SlidingBuffer::ReadAt& read_at, std::size_t block_size, TextEncoding encoding)
      : source_(read_at, block_size, kRowWindow), encoding_(encoding) {
    if (encoding == TextEncoding::utf8 &&
        source_.ahead(kByteOrderMark.size()).starts_with(kByteOrderMark)) {
      source_.advance(kByteOrderMark.size());
    }
  }

  // Appends the next row to the table; false, appending nothing, at the end of the rows.
  bool next(TextTable& table) {
    if (problem_) return false;
    const std::string_view bytes = source_.ahead(kRowWindow);
    if (bytes.empty() || bytes == kEndOfFileMark) return false;
    start_ = source_.offset();
    const std::optional<CutRow> row =
        cut_row_in(encoding_, bytes, start_, table, counter_, converted_);
    if (!row) {
      problem_ = RowProblem{rows_ + 1, RowFault::no_windows_1252};
      return false;
    }
    source_.advance(row->taken);
    length_ = row->taken;
    if (row->terminated && !row->line_break) {
      if (row->eight_bit) note_eight_bit_row(bytes.substr(0, row->taken));
      return ++rows_, true;
    }
    table.resize(table.size() - 1);
    problem_ = RowProblem{rows_ + 1, fault_of(*row)};
    return false;
  }

  // The rows handed out so far; where the last of them lies.
  std::size_t rows() const { return rows_; }
  std::uint64_t start() const { return start_; }
  std::size_t length() const { return length_; }
  // The row that ended the rows, if any.
  const std::optional<RowProblem>& problem() const { return problem_; }
  std::uint64_t offset() const { return source_.offset(); }
  // Read as Windows-1252, the rows were valid UTF-8 holding a multi-byte sequence.
  bool looks_utf8() const { return utf8_so_far_ && multibyte_; }

 private:
  // Why the row cut cannot be read as written. When no terminator follows its start, the file
  // lacks its last one, whatever else the row holds (a file of LF line ends is one such row).
  RowFault fault_of(const CutRow& row) {
    count_to_end(source_, counter_);
    if (counter_.count() == rows_) return RowFault::no_line_end;
    if (!row.terminated && row.taken == kRowWindow) return RowFault::too_long;
    return RowFault::line_break;
  }

  void note_eight_bit_row(std::string_view bytes) {
    if (encoding_ != TextEncoding::windows_1252 || !utf8_so_far_) return;
    const Utf8Shape shape = utf8_shape(bytes);
    utf8_so_far_ = shape.valid;
    multibyte_ |= shape.multibyte;
  }

  SlidingBuffer source_;
  TextEncoding encoding_;
  TerminatorCounter counter_;
  std::string converted_;  // a UTF-8 row converted
  std::size_t rows_ = 0;
  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
  std::optional<RowProblem> problem_;
  bool utf8_so_far_ = true;
  bool multibyte_ = false;
};

// The rows of the source read in the encoding, and whether they looked like UTF-8.
DelimitedRows read_table_in(const SlidingBuffer::ReadAt& read_at, std::size_t block_size,
                            std::size_t expected_bytes, TextEncoding encoding, bool& looks_utf8) {
  RowSource source(read_at, block_size, encoding);
  DelimitedRows rows;
  rows.encoding = encoding;
  TextTable& table = rows.table;
  table.reserve_bytes(expected_bytes + TextTable::kSlack);
  bool sampled = false;
  while (source.next(table)) {
    if (!sampled && source.offset() >= kSample) {
      reserve_by_sample(table, static_cast<std::size_t>(source.offset()), expected_bytes);
      sampled = true;
    }
  }
  rows.problem = source.problem();
  looks_utf8 = source.looks_utf8();
  return rows;
}

// Reads the source as Windows-1252, unless it is marked as UTF-8, and again as UTF-8 when its
// rows turn out to be.
DelimitedRows read_table(const SlidingBuffer::ReadAt& read_at, std::size_t block_size,
                         std::size_t expected_bytes) {
  const TextEncoding encoding = marked(read_at) ? TextEncoding::utf8 : TextEncoding::windows_1252;
  bool looks_utf8 = false;
  DelimitedRows rows = read_table_in(read_at, block_size, expected_bytes, encoding, looks_utf8);
  if (!looks_utf8) return rows;
  rows = {};  // let go of the first reading before the second
  return read_table_in(read_at, block_size, expected_bytes, TextEncoding::utf8, looks_utf8);
}

// Reads the file at an offset.
SlidingBuffer::ReadAt reader_of(File& file) {
  return [&file](std::uint64_t offset, char* buffer, std::size_t size) {
    return file.read_at(offset, buffer, size);
  };
}

}  // namespace

DelimitedRows parse_delimited_text(std::string_view text, std::size_t block_size) {
  const auto read_at = [text](std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset >= text.size()) return std::size_t{0};
    return text.copy(buffer, size, static_cast<std::size_t>(offset));
  };
  return read_table(read_at, block_size, text.size());
}

DelimitedRows read_delimited_rows(const std::string& path) {
  Operation op("read_delimited_rows");
  File file = File::open_read(path);
  if (!file.valid()) return {};
  return read_table(reader_of(file), kReadBlock, static_cast<std::size_t>(file.size()));
}

TextEncoding marked_encoding(File& file) {
  return marked(reader_of(file)) ? TextEncoding::utf8 : TextEncoding::windows_1252;
}

RowScan scan_delimited_file(File& file, TextEncoding encoding,
                            const std::function<void(const ScannedRow&)>& visit) {
  Operation op("scan_delimited_file");
  RowSource source(reader_of(file), kReadBlock, encoding);
  TextTable row;  // the row being visited, alone
  while (source.next(row)) {
    visit(ScannedRow{source.rows() - 1, source.start(), source.length(), row.front()});
    row.resize(0);
  }
  return RowScan{source.rows(), source.problem(), source.looks_utf8()};
}

}  // namespace zorpcot
