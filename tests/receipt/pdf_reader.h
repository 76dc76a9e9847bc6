#pragma once
// Reading a produced PDF with the poppler tools, as a user's viewer would read it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.h"

namespace zorpcot::test {

// Runs a poppler tool on the file and returns its standard output; fails the test when the
// tool reports an error or a syntax complaint.
inline std::string poppler(const std::string& tool, std::vector<std::string> arguments) {
  const ProcessResult result = run_process("/usr/bin/" + tool, arguments, "/", {});
  EXPECT_EQ(result.exit_status, 0) << tool << ": " << result.err;
  EXPECT_EQ(result.err, "") << tool;
  return result.out;
}

// A word as pdftotext -bbox reports it: its glyph box in points from the top-left corner.
struct PdfWord {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};

inline std::string html_unescaped(std::string text) {
  const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

inline double attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? NAN : std::atof(line.c_str() + at + name.size() + 2);
}

// The words of the PDF's first page, in pdftotext's reading order (text is UTF-8).
inline std::vector<PdfWord> pdf_words(const std::string& pdf) {
  const std::string html = poppler("pdftotext", {"-bbox", pdf, "-"});
  std::vector<PdfWord> words;
  std::size_t start = 0;
  while ((start = html.find("<word ", start)) != std::string::npos) {
    const std::size_t close = html.find('>', start);
    const std::size_t end = html.find("</word>", close);
    const std::string tag = html.substr(start, close - start);
    words.push_back({attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                     attribute(tag, "yMax"),
                     html_unescaped(html.substr(close + 1, end - close - 1))});
    start = end;
  }
  return words;
}

// The first word with this text, or a word with an empty text (and a failure) when absent.
inline PdfWord find_word(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& word : words) {
    if (word.text == text) return word;
  }
  ADD_FAILURE() << "no word " << text;
  return {};
}

// The ascent and descent of the Courier faces (Adobe's metrics, in text space units / 1000):
// a reader's glyph box runs from the baseline - ascent to the baseline + descent.
inline constexpr double kCourierAscent = 0.629;
inline constexpr double kCourierDescent = 0.157;

// The baseline of a Courier word, in points from the top edge, derived from its glyph box.
inline double courier_baseline(const PdfWord& word, double size) {
  return word.y_max - kCourierDescent * size;
}

// A word's place on the receipt grid: its baseline row and its first character's column
// for the given text size; both rounded to whole numbers.
struct GridWord {
  int row = 0;
  int column = 0;
  std::string text;
  bool operator==(const GridWord&) const = default;
};

inline void PrintTo(const GridWord& word, std::ostream* out) {
  *out << word.row << ":" << word.column << ":" << word.text;
}

// Rows start 12 / 1.65 mm from the top, 10 / 2.35 mm apart; columns 2 x 12 / 3.7 mm from the
// left, size / 4.75 mm apart.
inline GridWord grid_word(const PdfWord& word, double size) {
  const double top_mm = courier_baseline(word, size) * 25.4 / 72.0;
  const double left_mm = word.x_min * 25.4 / 72.0;
  return {static_cast<int>(std::lround((top_mm - 12.0 / 1.65) / (10.0 / 2.35))),
          static_cast<int>(std::lround((left_mm - 2.0 * 12.0 / 3.7) / (size / 4.75))), word.text};
}

}  // namespace zorpcot::test
