#include "input/delimited_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::TempDir;

struct ReaderCase {
  const char* name;
  std::string bytes;
  Table expected;
};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

const std::vector<ReaderCase>& reader_cases() {
  static const std::vector<ReaderCase> cases = {
      {"CrLfRows", "a\r\nb\r\n", {{"a"}, {"b"}}},
      {"TextAfterLastTerminatorNotRead", "a\r\nb", {{"a"}}},
      {"LoneLfIsNoTerminator", "a\nb\n", {}},
      {"LoneCrIsNoTerminator", "a\rb\r", {}},
      {"LfCrRows", "a\n\rb\n\r", {{"a"}, {"b"}}},
      {"CrLfCrLfIsTwoTerminators", "\r\n\r\n", {{""}, {""}}},
      {"LfCrLfIsOneTerminatorAndAnLf", "a\n\r\nb\r\n", {{"a"}, {"\nb"}}},
      {"CrCrLfKeepsFirstCr", "a\r\r\nb\r\n", {{"a\r"}, {"b"}}},
      {"EmptyFile", "", {}},
      {"OnlyCrLf", "\r\n", {{""}}},
      {"EmptyLineBetweenRows", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
      {"EmptyMiddleField", "x,,y\r\n", {{"x", "", "y"}}},
      {"LeadingAndTrailingComma", ",x,\r\n", {{"", "x", ""}}},
      {"SpacesKept", " a , b \r\n", {{" a ", " b "}}},
      {"QuotedCommaStillCuts", "\"Perez, Juan\",7\r\n", {{"Perez", " Juan", "7"}}},
      {"QuotesDroppedEverywhere", "a\"b\"c,\"\"\r\n", {{"abc", ""}}},
      {"TerminatorInsideQuotesGivesExtraRow",
       "\"a\r\nb\",z\r\nw\r\n",
       {{"a\r\nb", "z"}, {"w"}, {""}}},
      {"QuoteReopenedAfterClose",
       "\"a\r\n\"x\"\r\n\"\r\ny\r\n",
       // four terminators; the first row opens quotes twice and ends at the third
       {{"a\r\nx\r\n"}, {"y"}, {""}, {""}}},
      {"UnclosedQuoteSwallowsTerminators", "\"abc\r\nd\r\n", {{"abc\r\nd\r\n"}, {""}}},
      {"EndOfFileCharAfterLastTerminator", "a\r\n\x1a", {{"a"}}},
      {"EndOfFileCharBeforeTerminator", "a\x1a\r\n", {{"a\x1a"}}},
      {"EightBitBytesUnchanged",
       "Pe\xf1"
       "a,\xe1\r\n",
       {{"Pe\xf1"
         "a",
         "\xe1"}}},
      {"Row4094ReadWhole", repeated('x', 4094) + "\r\nb\r\n", {{repeated('x', 4094)}, {"b"}}},
      {"Row4095CutAtWindow",
       repeated('x', 4095) + "\r\nb\r\n",
       // the window ends between CR and LF: the CR belongs to the first row, the LF to the next
       {{repeated('x', 4095) + "\r"}, {"\nb"}}},
      {"LongRowCutIntoWindows",
       repeated('x', 5000) + "\r\nb\r\n",
       {{repeated('x', 4096)}, {repeated('x', 904)}}},
      {"LongRowAtEndOfFile", repeated('y', 9000) + "\r\n", {{repeated('y', 4096)}}},
      {"UnclosedQuoteCutAtWindow",
       "\"" + repeated('q', 4200) + "\r\n\r\n",
       // each window starts outside quotes
       {{repeated('q', 4095)}, {repeated('q', 105)}}},
  };
  return cases;
}

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class ReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCases, ReadsRowsAndFields) {
  TempDir dir;
  const std::string path = dir.write("input.csv", GetParam().bytes);
  EXPECT_EQ(read_delimited_file(path).rows(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderCases, ::testing::ValuesIn(reader_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelimitedReader, FileThatCannotBeOpenedGivesEmptyTable) {
  TempDir dir;
  EXPECT_TRUE(read_delimited_file(dir.file("missing.csv")).empty());
  EXPECT_TRUE(read_delimited_file(dir.mkdir("folder.csv")).empty());
}

TEST(DelimitedReader, LargeFileReadAcrossBlocks) {
  // Several megabytes, so that the file arrives in more than one read.
  std::string bytes;
  const int rows = 200000;
  for (int i = 0; i < rows; ++i) bytes += "item" + std::to_string(i) + ",b,\"c,d\",e\r\n";
  bytes += "tail";
  TempDir dir;
  const TextTable table = read_delimited_file(dir.write("items.csv", bytes));
  ASSERT_EQ(table.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(table.front().to_row(), (Row{"item0", "b", "c", "d", "e"}));
  EXPECT_EQ(table[rows - 1].to_row(), (Row{"item199999", "b", "c", "d", "e"}));
}

// The reading rules taken literally, byte by byte, to check the block-wise reader against.
Table read_literally(const std::string& text) {
  const auto terminator_at = [&text](std::size_t i, std::size_t end) {
    return i + 1 < end &&
           ((text[i] == '\r' && text[i + 1] == '\n') || (text[i] == '\n' && text[i + 1] == '\r'));
  };
  std::size_t rows = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (terminator_at(i, text.size())) ++rows, ++i;
  }
  Table table;
  std::size_t pos = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t end = std::min(text.size(), pos + 4096);
    bool inside = false;
    std::string row_text = text.substr(pos, end - pos);
    std::size_t next = end;
    for (std::size_t i = pos; i < end; ++i) {
      if (text[i] == '"') inside = !inside;
      if (!inside && terminator_at(i, end)) {
        row_text = text.substr(pos, i - pos);
        next = i + 2;
        break;
      }
    }
    pos = next;
    std::erase(row_text, '"');
    Row row(1);
    for (char c : row_text) {
      if (c == ',') {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    table.push_back(row);
  }
  return table;
}

// Bytes drawn mostly from the ones that matter, with rows now and then past the window.
std::string random_text(std::mt19937& generator) {
  const std::string alphabet = "\r\n\",ab ";
  std::string text;
  const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 12000)(generator);
  const std::size_t plain = std::uniform_int_distribution<std::size_t>(0, 6)(generator);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1 + plain * 20);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t k = pick(generator);
    text += k < alphabet.size() ? alphabet[k] : 'x';
  }
  return text;
}

TEST(DelimitedReader, AgreesWithByteByByteReadingOnRandomFiles) {
  std::mt19937 generator(20230809);
  for (int trial = 0; trial < 300; ++trial) {
    const std::string text = random_text(generator);
    const Table expected = read_literally(text);
    // Small blocks put block edges everywhere: inside terminators, quotes and windows.
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, kReadBlock}) {
      ASSERT_EQ(parse_delimited_text(text, block).rows(), expected)
          << "trial " << trial << ", block " << block;
    }
  }
}

TEST(DelimitedReader, ScanCutsTheRowsTheReaderReadsWithWhereEachLies) {
  std::mt19937 generator(20231231);
  TempDir dir;
  for (int trial = 0; trial < 100; ++trial) {
    const std::string text = random_text(generator);
    const std::string path = dir.write("input.csv", text);
    const DelimitedRows read = read_delimited_rows(path);
    File file = File::open_read(path);
    Table cut;
    std::uint64_t next = 0;  // the rows cover the bytes one after the other
    const RowScan scan = scan_delimited_file(file, [&](const ScannedRow& row) {
      EXPECT_EQ(row.number, cut.size());
      EXPECT_EQ(row.offset, next);
      next = row.offset + row.length;
      if (row.surely_kept) EXPECT_LT(row.number, read.table.size());
      cut.push_back(row.fields.to_row());
    });
    Table rows = read.table.rows();
    ASSERT_EQ(scan.rows, rows.size()) << "trial " << trial;
    ASSERT_EQ(scan.cut, cut.size());
    EXPECT_EQ(next, text.size());
    cut.resize(std::min(cut.size(), rows.size()));
    rows.resize(cut.size());  // the empty rows at the end are not cut
    EXPECT_EQ(cut, rows) << "trial " << trial;
    EXPECT_EQ(scan.first_long_row, read.first_long_row);
  }
}

TEST(DelimitedReader, RowsLetGoPastTheCountAreReadAgainWhenTheCountReachesThem) {
  const std::string window(4096, 'x');
  const std::string windows = window + window + window;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"windows without terminators: no rows", windows},
      {"windows, then quoted terminators reaching back to them",
       windows + "\"a\r\nb\r\nc\r\nd\r\n\",e\r\n"},
      {"rows, windows, rows", "a,b\r\n" + windows + "c\r\n\"\r\n\r\n\"\r\n"},
      {"terminator split across a window's end", window.substr(1) + "\r\n" + windows + "\n\r"},
  };
  for (const auto& c : cases) {
    const Table expected = read_literally(c.text);
    for (const std::size_t pending : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
      EXPECT_EQ(parse_delimited_text(c.text, 1000, pending).rows(), expected)
          << c.what << ", pending " << pending;
    }
  }
}

}  // namespace
}  // namespace zorpcot
