/*
 * Checks how delimited text is cut into rows and fields, and which problem ends the reading.
 * Tables of small inputs give exact bytes with the expected rows and problem, some read through
 * files in a temporary folder and some from memory. Random texts are instead compared with a plain
 * second reader that works one byte at a time and has no notion of blocks. The last test holds the
 * row-by-row scan to the rows of the whole-file reader and checks that the offsets follow on from
 * one another.
 */
#include "input/delimited_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::TempDir;

// An expected problem has a line counted from 1, one more than the number of expected rows:
// reading stops at the first bad row and keeps those before it.
struct ReaderCase {
  const char* name;
  std::string bytes;
  EditableTable expected;
  std::optional<RowProblem> problem;
};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

constexpr RowFault kNoLineEnd = RowFault::no_line_end;
constexpr RowFault kLineBreak = RowFault::line_break;
constexpr RowFault kTooLong = RowFault::too_long;

const std::vector<ReaderCase>& reader_cases() {
  // The fault depends on the whole file. "a\nb\n" holds no CR LF or LF CR pair, so row 1 has no
  // line end; "a\nb\nc\r\n" holds one, so the lone LFs inside row 1 are line breaks instead. A row
  // and its terminator share a window of 4096 bytes: 4094 characters plus 2 fit, while 4095 leave
  // the LF outside. Quotes hide a terminator but not a comma, and they are dropped from the
  // fields.
  static const std::vector<ReaderCase> cases = {
      {"CrLfRows", "a\r\nb\r\n", {{"a"}, {"b"}}, {}},
      {"TextAfterLastTerminator", "a\r\nb", {{"a"}}, RowProblem{2, kNoLineEnd}},
      {"LfLineEnds", "a\nb\n", {}, RowProblem{1, kNoLineEnd}},
      {"CrLineEnds", "a\rb\r", {}, RowProblem{1, kNoLineEnd}},
      {"LfLineEndsThenOneCrLf", "a\nb\nc\r\n", {}, RowProblem{1, kLineBreak}},
      {"MixedLineEnds", "a\r\nb\nc\r\nd\r\n", {{"a"}}, RowProblem{2, kLineBreak}},
      {"LfCrRows", "a\n\rb\n\r", {{"a"}, {"b"}}, {}},
      {"CrLfCrLfIsTwoTerminators", "\r\n\r\n", {{""}, {""}}, {}},
      {"LfCrLfIsOneTerminatorAndAnLf", "a\n\r\nb\r\n", {{"a"}}, RowProblem{2, kLineBreak}},
      {"CrBeforeCrLf", "a\r\r\nb\r\n", {}, RowProblem{1, kLineBreak}},
      {"EmptyFile", "", {}, {}},
      {"OnlyCrLf", "\r\n", {{""}}, {}},
      {"EmptyLineBetweenRows", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, {}},
      {"EmptyMiddleField", "x,,y\r\n", {{"x", "", "y"}}, {}},
      {"LeadingAndTrailingComma", ",x,\r\n", {{"", "x", ""}}, {}},
      {"SpacesKept", " a , b \r\n", {{" a ", " b "}}, {}},
      {"QuotedCommaStillCuts", "\"Perez, Juan\",7\r\n", {{"Perez", " Juan", "7"}}, {}},
      {"QuotesDroppedEverywhere", "a\"b\"c,\"\"\r\n", {{"abc", ""}}, {}},
      {"TerminatorInsideQuotes", "x\r\n\"a\r\nb\",z\r\nw\r\n", {{"x"}}, RowProblem{2, kLineBreak}},
      {"UnclosedQuoteToTheEnd", "\"abc\r\nd\r\n", {}, RowProblem{1, kLineBreak}},
      {"EndOfFileCharAfterLastTerminator", "a\r\n\x1a", {{"a"}}, {}},
      {"EndOfFileCharAlone", "\x1a", {}, {}},
      {"TwoEndOfFileChars", "a\r\n\x1a\x1a", {{"a"}}, RowProblem{2, kNoLineEnd}},
      {"TextThenEndOfFileChar", "a\r\nb\x1a", {{"a"}}, RowProblem{2, kNoLineEnd}},
      {"EndOfFileCharBeforeTerminator", "a\x1a\r\n", {{"a\x1a"}}, {}},
      {"ByteOrderMarkSkipped",
       "\xEF\xBB\xBF"
       "a,b\r\nc\r\n",
       {{"a", "b"}, {"c"}},
       {}},
      {"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}, {}},
      // U+FEFF in a UTF-8 file: a character Windows-1252 cannot hold
      {"ByteOrderMarkLaterIsACharacter",
       "a\r\n\xEF\xBB\xBF"
       "b\r\n",
       {{"a"}},
       RowProblem{2, RowFault::no_windows_1252}},
      {"HalfByteOrderMarkIsText", "\xEF\xBB", {}, RowProblem{1, kNoLineEnd}},
      {"EightBitBytesUnchanged",
       "Pe\xf1"
       "a,\xe1\r\n",
       {{"Pe\xf1"
         "a",
         "\xe1"}},
       {}},
      {"Row4094ReadWhole", repeated('x', 4094) + "\r\nb\r\n", {{repeated('x', 4094)}, {"b"}}, {}},
      // the window ends between CR and LF
      {"Row4095TooLong",
       "a\r\n" + repeated('x', 4095) + "\r\nb\r\n",
       {{"a"}},
       RowProblem{2, kTooLong}},
      {"LongRowAtEndOfFile", repeated('y', 9000) + "\r\n", {}, RowProblem{1, kTooLong}},
      {"UnclosedQuotePastTheWindow",
       "\"" + repeated('q', 4200) + "\r\n\r\n",
       {},
       RowProblem{1, kTooLong}},
      {"LongTextWithoutTerminator", repeated('z', 9000), {}, RowProblem{1, kNoLineEnd}},
  };
  return cases;
}

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class ReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCases, ReadsRowsAndFields) {
  TempDir dir;
  const std::string path = dir.write("input.csv", GetParam().bytes);
  const DelimitedRows read = read_delimited_rows(path);
  EXPECT_EQ(read.table.rows(), GetParam().expected);
  EXPECT_EQ(read.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderCases, ::testing::ValuesIn(reader_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files in UTF-8 (with or without a byte-order mark) give the rows a Windows-1252 file with
// the same characters gives; a file that is not UTF-8 is taken byte for byte.
TEST(DelimitedReader, Utf8FilesAreReadAsWindows1252) {
  // Ñ is C3 91, Ó is C3 93 and the euro sign is E2 82 AC here; in Windows-1252 they are the single
  // bytes D1, D3 and 80. The literal is split after \x91 because the A and D that follow are hex
  // digits and would be read as part of the escape.
  const std::string utf8 =
      "CA\xC3\x91"
      "ADA,G\xC3\x93MEZ \xE2\x82\xAC\r\nx\r\n";
  const EditableTable windows_1252 = {{"CA\xD1"
                                       "ADA",
                                       "G\xD3MEZ \x80"},
                                      {"x"}};
  constexpr TextEncoding kUtf8 = TextEncoding::utf8;
  constexpr TextEncoding kBytes = TextEncoding::windows_1252;
  // The encoding is settled for the whole text: one stray D1 in the last row makes the earlier,
  // valid UTF-8 rows come out as raw bytes too. After a byte-order mark the text stays UTF-8, and
  // the same byte is a problem of its row. Plain ASCII without a mark is reported as Windows-1252.
  const struct {
    const char* name;
    std::string bytes;
    EditableTable expected;
    std::optional<RowProblem> problem;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-8", utf8, windows_1252, {}, kUtf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, windows_1252, {}, kUtf8},
      {"Windows-1252",
       "CA\xD1"
       "ADA,G\xD3MEZ \x80\r\nx\r\n",
       windows_1252,
       {},
       kBytes},
      {"ASCII", "a,b\r\n", {{"a", "b"}}, {}, kBytes},
      {"UTF-8 rows, then a byte that is not",
       utf8 + "\xD1\r\n",
       {{"CA\xC3\x91"
         "ADA",
         "G\xC3\x93MEZ \xE2\x82\xAC"},
        {"x"},
        {"\xD1"}},
       {},
       kBytes},
      {"a character without Windows-1252 form", utf8 + "a \xE2\x86\x92 b\r\n", windows_1252,
       RowProblem{3, RowFault::no_windows_1252}, kUtf8},
      {"not UTF-8 after a byte-order mark",
       "\xEF\xBB\xBF"
       "a\r\n\xD1\r\n",
       {{"a"}},
       RowProblem{2, RowFault::no_windows_1252},
       kUtf8},
      {"the first problem of the file",
       "\xE2\x86\x92\r\nb",
       {},
       RowProblem{1, RowFault::no_windows_1252},
       kUtf8},
  };
  for (const auto& c : cases) {
    const DelimitedRows read = parse_delimited_text(c.bytes);
    EXPECT_EQ(read.table.rows(), c.expected) << c.name;
    EXPECT_EQ(read.problem, c.problem) << c.name;
    EXPECT_EQ(read.encoding, c.encoding) << c.name;
  }
}

// On POSIX a folder can be opened for reading but a read from it fails, so the two paths can fail
// at different steps and must still give the same empty table.
TEST(DelimitedReader, FileThatCannotBeOpenedGivesEmptyTable) {
  TempDir dir;
  EXPECT_TRUE(read_delimited_rows(dir.file("missing.csv")).table.empty());
  EXPECT_TRUE(read_delimited_rows(dir.mkdir("folder.csv")).table.empty());
}

TEST(DelimitedReader, LargeFileReadAcrossBlocks) {
  // Several megabytes, so that the file arrives in more than one read.
  std::string bytes;
  const int rows = 200000;
  // Each line is 16 bytes plus the digits of i, about 4.3 million bytes in all. The quoted comma
  // cuts as well, so a line gives five fields, not four.
  for (int i = 0; i < rows; ++i) bytes += "item" + std::to_string(i) + ",b,\"c,d\",e\r\n";
  bytes += "tail";
  TempDir dir;
  const DelimitedRows read = read_delimited_rows(dir.write("items.csv", bytes));
  const TextTable& table = read.table;
  ASSERT_EQ(table.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(read.problem, (RowProblem{rows + 1, RowFault::no_line_end}));
  EXPECT_EQ(table.front().to_row(), (EditableRow{"item0", "b", "c", "d", "e"}));
  EXPECT_EQ(table[rows - 1].to_row(), (EditableRow{"item199999", "b", "c", "d", "e"}));
}

// The reading rules taken literally, byte by byte, to check the block-wise reader against.
struct LiteralRows {
  EditableTable table;
  std::optional<RowProblem> problem;
};
// Reads one row at a time from pos and returns the rows before the first problem. It neither skips
// a byte-order mark nor converts UTF-8, so it suits only texts like those of random_text, which
// are ASCII.
LiteralRows read_literally(const std::string& text) {
  // Both bytes must lie before end. With 4095 characters and then CR LF, the LF falls outside the
  // window and the CR alone ends nothing.
  const auto terminator_at = [&text](std::size_t i, std::size_t end) {
    return i + 1 < end &&
           ((text[i] == '\r' && text[i + 1] == '\n') || (text[i] == '\n' && text[i + 1] == '\r'));
  };
  std::size_t terminators = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (terminator_at(i, text.size())) ++terminators, ++i;
  }
  LiteralRows read;
  // A single 0x1a as the whole rest ends the text without a problem; two of them, or one after
  // other text, are read as a row.
  for (std::size_t pos = 0; pos < text.size() && text.substr(pos) != "\x1a";) {
    const std::size_t end = std::min(text.size(), pos + 4096);
    bool inside = false;
    bool terminated = false;
    std::string row_text = text.substr(pos, end - pos);
    std::size_t next = end;
    for (std::size_t i = pos; i < end; ++i) {
      if (text[i] == '"') inside = !inside;
      if (!inside && terminator_at(i, end)) {
        row_text = text.substr(pos, i - pos);
        next = i + 2;
        terminated = true;
        break;
      }
    }
    const std::size_t line = read.table.size() + 1;
    // Equality means that the rows already read account for all the terminators counted in the
    // text. This test comes first, so 9000 characters without a terminator are a missing line end
    // and not a row too long.
    if (terminators == line - 1) {
      read.problem = RowProblem{line, RowFault::no_line_end};
    } else if (!terminated && end - pos == 4096) {
      read.problem = RowProblem{line, RowFault::too_long};
    } else if (row_text.find_first_of("\r\n") != std::string::npos) {
      read.problem = RowProblem{line, RowFault::line_break};
    }
    if (read.problem) break;
    pos = next;
    std::erase(row_text, '"');
    // Starting with one empty field and adding one at each comma gives an empty line one empty
    // field, and ",x," three fields.
    EditableRow row(1);
    for (char c : row_text) {
      if (c == ',') {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    read.table.push_back(row);
  }
  return read;
}

// Bytes drawn mostly from the ones that matter, with rows now and then past the window; in some
// files quotes, lone CRs and LFs, and end-of-file bytes are rare, so that rows go on for long.
std::string random_text(std::mt19937& generator) {
  const std::string pieces[] = {"\r\n", "\n\r", ",", "a", " ", "\"", "\r", "\n", "\x1a"};
  // Only the first common pieces can be drawn, so their order matters: 5 stops after the space,
  // while 9 takes in the quote, lone CR, lone LF and 0x1a.
  const std::size_t common = std::uniform_int_distribution<std::size_t>(5, 9)(generator);
  const std::size_t plain = std::uniform_int_distribution<std::size_t>(0, 6)(generator);
  const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 12000)(generator);
  // Picks from common upward become "x". With common 5 and plain 6 the range is 0 to 124, so 120
  // of its 125 values are filler and rows grow long.
  std::uniform_int_distribution<std::size_t> pick(0, common - 1 + plain * 20);
  std::uniform_int_distribution<std::size_t> rare(0, 2000);
  std::string text;
  while (text.size() < length) {
    const std::size_t k = rare(generator) == 0 ? 5 + rare(generator) % 4 : pick(generator);
    text += k < common ? pieces[k] : "x";
  }
  return text;
}

TEST(DelimitedReader, AgreesWithByteByByteReadingOnRandomFiles) {
  std::mt19937 generator(20230809);
  for (int trial = 0; trial < 300; ++trial) {
    const std::string text = random_text(generator);
    const LiteralRows expected = read_literally(text);
    // Small blocks put block edges everywhere: inside terminators, quotes and windows.
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, kReadBlock}) {
      const DelimitedRows read = parse_delimited_text(text, block);
      ASSERT_EQ(read.table.rows(), expected.table) << "trial " << trial << ", block " << block;
      ASSERT_EQ(read.problem, expected.problem) << "trial " << trial << ", block " << block;
    }
  }
}

TEST(DelimitedReader, ScanCutsTheRowsTheReaderReadsWithWhereEachLies) {
  std::mt19937 generator(20231231);
  TempDir dir;
  for (int trial = 0; trial < 100; ++trial) {
    // Even trials carry the three-byte mark, which belongs to no row, so the first offset is 3 in
    // them and 0 in the others.
    const std::string text = (trial % 2 == 0 ? "\xEF\xBB\xBF" : "") + random_text(generator);
    const std::string path = dir.write("input.csv", text);
    const DelimitedRows read = read_delimited_rows(path);
    File file = File::open_read(path);
    EditableTable cut;
    std::uint64_t next = trial % 2 == 0 ? 3 : 0;  // the rows cover the bytes one after the other
    const RowScan scan =
        scan_delimited_file(file, marked_encoding(file), [&](const ScannedRow& row) {
          EXPECT_EQ(row.number, cut.size());
          EXPECT_EQ(row.offset, next);
          next = row.offset + row.length;
          cut.push_back(row.fields.to_row());
        });
    ASSERT_EQ(scan.rows, cut.size()) << "trial " << trial;
    EXPECT_EQ(cut, read.table.rows()) << "trial " << trial;
    EXPECT_EQ(scan.problem, read.problem) << "trial " << trial;
    if (!scan.problem) EXPECT_EQ(next, text.size());
  }
}

}  // namespace
}  // namespace zorpcot
