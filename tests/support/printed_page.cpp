#include "support/printed_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot::test {
namespace {

const std::map<std::string, std::string> kPath{{"PATH", "/usr/bin:/bin"}};
constexpr double kPointsPerMm = 72.0 / 25.4;

// The page rendered by pdftoppm at `dpi` into dir/<name>.ppm: RGB pixels, rows from the top.
struct Rendering {
  int width = 0, height = 0;
  double per_mm = 0;  // pixels a millimetre
  std::string pixels;
  const unsigned char* at(int x, int y) const {
    return reinterpret_cast<const unsigned char*>(pixels.data()) +
           (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

Rendering render(const std::string& pdf, const std::string& dir, const std::string& name, int dpi) {
  run_process("/usr/bin/pdftoppm",
              {"-r", std::to_string(dpi), "-singlefile", pdf, dir + "/" + name}, dir, kPath);
  const std::string image = slurp(dir + "/" + name + ".ppm");
  // "P6\n<width> <height>\n255\n" and RGB bytes.
  std::istringstream header(image);
  std::string magic;
  Rendering page;
  int depth = 0;
  header >> magic >> page.width >> page.height >> depth;
  page.per_mm = dpi / 25.4;
  page.pixels = image.substr(static_cast<std::size_t>(header.tellg()) + 1);
  return page;
}

// A word of a PDF page as pdftotext finds it, in mm from the sheet's top-left corner.
struct PrintedWord {
  double x = 0, top = 0;
  std::string text;
  double right = 0, bottom = 0;
};

// A box on the page, in mm from the sheet's top-left corner.
struct PrintedBox {
  double left = 0, top = 0, width = 0, height = 0;
};

// The text with soft hyphens (U+00AD) read as hyphens: Wine's printer driver names the hyphen
// glyph so that a reader takes it for the soft one, while the page shows the same dash.
std::string plain_hyphens(std::string text) {
  for (std::size_t at = text.find("\xC2\xAD"); at != std::string::npos;
       at = text.find("\xC2\xAD", at)) {
    text.replace(at, 2, "-");
  }
  return text;
}

std::vector<PrintedWord> printed_words(const std::string& pdf) {
  const auto listing = run_process("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, "/", kPath);
  std::vector<PrintedWord> words;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    const auto x = line.find("xMin=\"");
    const auto y = line.find("yMin=\"");
    const auto right = line.find("xMax=\"");
    const auto bottom = line.find("yMax=\"");
    const auto text = line.find("\">");
    if (x == std::string::npos || y == std::string::npos || right == std::string::npos ||
        bottom == std::string::npos || text == std::string::npos) {
      continue;
    }
    const auto end = line.find("</word>");
    words.push_back({std::stod(line.substr(x + 6)) / kPointsPerMm,
                     std::stod(line.substr(y + 6)) / kPointsPerMm,
                     plain_hyphens(line.substr(text + 2, end - text - 2)),
                     std::stod(line.substr(right + 6)) / kPointsPerMm,
                     std::stod(line.substr(bottom + 6)) / kPointsPerMm});
  }
  return words;
}

constexpr int kComparisonDpi = 150;
constexpr double kTolerance = 0.3;  // mm
constexpr double kRowPitch = 10.0 / 2.35;
constexpr double kFirstRowMm = 12.0 / 1.65;

// The pixels of the receipt's texts (black or red, also where drawn over the form's tint);
// the form's lines are a dark blue and its tints and guides light.
bool text_ink(const unsigned char* pixel) {
  const int least = std::min({pixel[0], pixel[1], pixel[2]});
  const int most = std::max({pixel[0], pixel[1], pixel[2]});
  return (most < 110 && most - least < 35) || (pixel[0] > 150 && pixel[1] < 110 && pixel[2] < 110);
}
bool line_ink(const unsigned char* pixel) { return pixel[2] > pixel[0] + 25 && pixel[0] < 140; }

// A word of a page with its baseline: the lowest pixel row its letters ink, in mm; nan for a
// word without a letter or digit (which stand on the baseline) or with a sign that reaches
// below it.
struct PageWord {
  PrintedWord word;
  double baseline = NAN;
};

PageWord with_baseline(const PrintedWord& word, const Rendering& page) {
  const bool on_baseline =
      std::any_of(word.text.begin(), word.text.end(), [](char c) { return std::isalnum(c) != 0; });
  if (!on_baseline || word.text.find_first_of("gjpqyQ(),;_/|[]{}@$") != std::string::npos) {
    return {word};
  }
  const int left = static_cast<int>(word.x * page.per_mm);
  const int right = std::min(page.width, static_cast<int>(word.right * page.per_mm) + 1);
  const int top = std::max(0, static_cast<int>(word.top * page.per_mm) - 2);
  const int bottom = std::min(page.height, static_cast<int>(word.bottom * page.per_mm) + 3);
  const auto inked = [&](int y) {
    int count = 0;
    for (int x = left; x < right; ++x) count += text_ink(page.at(x, y)) ? 1 : 0;
    return count >= 2;
  };
  // The first run of inked rows from the box's top: the letters from their tops down to the
  // baseline. (A tall box may reach the tops of the next row's letters.)
  int y = top;
  while (y < bottom && !inked(y)) ++y;
  if (y == bottom) return {word};
  while (y < bottom && inked(y)) ++y;
  return {word, y / page.per_mm};
  return {word};
}

// Whether a line of the form runs through the box (mm) across its whole width or height: a
// row or a column of it half of whose pixels are the line's colour.
bool crossed(const Rendering& page, double left_mm, double top_mm, double right_mm,
             double bottom_mm) {
  const int left = static_cast<int>(left_mm * page.per_mm);
  const int right = std::min(page.width, static_cast<int>(right_mm * page.per_mm));
  const int top = static_cast<int>(top_mm * page.per_mm);
  const int bottom = std::min(page.height, static_cast<int>(bottom_mm * page.per_mm));
  std::vector<int> columns(static_cast<std::size_t>(std::max(0, right - left)), 0);
  for (int y = top; y < bottom; ++y) {
    int in_row = 0;
    for (int x = left; x < right; ++x) {
      const bool ink = line_ink(page.at(x, y));
      in_row += ink ? 1 : 0;
      columns[static_cast<std::size_t>(x - left)] += ink ? 1 : 0;
    }
    if (2 * in_row >= right - left) return true;
  }
  return std::any_of(columns.begin(), columns.end(),
                     [&](int in_column) { return 2 * in_column >= bottom - top; });
}

// The page's words with their baselines, by grid row (from the glyph box's middle, which
// lies about a quarter em above the baseline in either font) and then from left to right.
std::vector<PageWord> page_words(const std::string& pdf, const std::string& dir,
                                 const std::string& name, Rendering& page) {
  page = render(pdf, dir, name, kComparisonDpi);
  std::vector<PageWord> words;
  for (const PrintedWord& word : printed_words(pdf)) words.push_back(with_baseline(word, page));
  const auto row = [](const PageWord& w) {
    return std::lround(((w.word.top + w.word.bottom) / 2 - kFirstRowMm) / kRowPitch);
  };
  std::sort(words.begin(), words.end(), [&](const PageWord& a, const PageWord& b) {
    return std::make_pair(row(a), a.word.x) < std::make_pair(row(b), b.word.x);
  });
  return words;
}

// The box (mm) around every pixel of the form's lines: where the picture lies.
PrintedBox line_box(const Rendering& page) {
  int left = page.width, top = page.height, right = -1, bottom = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!line_ink(page.at(x, y))) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  const double mm = 1 / page.per_mm;
  return {left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm};
}

bool has_digit(const std::string& text) {
  return text.find_first_of("0123456789") != std::string::npos;
}

// Numbers and the run's own values (its integrity code may hold no digit) differ between runs.
bool run_specific(const std::string& text, const std::vector<std::string>& run_values) {
  return has_digit(text) ||
         std::find(run_values.begin(), run_values.end(), text) != run_values.end();
}

}  // namespace

std::string answer_integrity_code(const std::string& out) {
  const std::string answer = slurp(out + "cotrespuesta.xml");
  const std::string open = "<codigoIntegridad>";
  const std::size_t start = answer.find(open);
  if (start == std::string::npos) return {};
  const std::size_t end = answer.find('<', start + open.size());
  return answer.substr(start + open.size(), end - start - open.size());
}

void expect_same_page(const std::string& printed, const std::string& pdf, const std::string& dir,
                      const std::vector<std::string>& run_values) {
  // Copies beside the renderings: the printer's job goes with the printer.
  std::filesystem::copy_file(printed, dir + "/printed.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(pdf, dir + "/pdf.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  Rendering printed_page, pdf_page;
  const std::vector<PageWord> on_paper =
      page_words(dir + "/printed.pdf", dir, "printed", printed_page);
  const std::vector<PageWord> in_pdf = page_words(dir + "/pdf.pdf", dir, "pdf", pdf_page);
  ASSERT_EQ(on_paper.size(), in_pdf.size());
  ASSERT_GT(in_pdf.size(), 40u);
  int baselines = 0;
  for (std::size_t i = 0; i < in_pdf.size(); ++i) {
    const PrintedWord& p = on_paper[i].word;
    const PrintedWord& d = in_pdf[i].word;
    SCOPED_TRACE(d.text + " on paper as " + p.text);
    const bool own_values = run_specific(d.text, run_values) && run_specific(p.text, run_values);
    if (!own_values) {
      EXPECT_EQ(p.text, d.text);
    }
    EXPECT_NEAR(p.x, d.x, kTolerance);
    EXPECT_NEAR(p.right - p.x, d.right - d.x, kTolerance);  // the same size of a monospace face
    double shift = 0;  // the printed word's baseline below the PDF's
    // Two runs' own values (integrity codes) may differ in reaching below the baseline: a "g" in
    // one, none in the other. Their baselines are compared only when both have one.
    const bool paper_baseline = !std::isnan(on_paper[i].baseline);
    const bool pdf_baseline = !std::isnan(in_pdf[i].baseline);
    if (paper_baseline && pdf_baseline) {
      EXPECT_NEAR(on_paper[i].baseline, in_pdf[i].baseline, kTolerance);
      shift = on_paper[i].baseline - in_pdf[i].baseline;
      ++baselines;
    } else if (!own_values) {
      EXPECT_EQ(paper_baseline, pdf_baseline);
    }
    // The PDF word's glyph box, and the same box moved by the difference, on paper.
    EXPECT_EQ(crossed(printed_page, p.x, d.top + shift, p.right, d.bottom + shift),
              crossed(pdf_page, d.x, d.top, d.right, d.bottom));
  }
  EXPECT_GT(baselines, 30);
  const PrintedBox paper_form = line_box(printed_page);
  const PrintedBox pdf_form = line_box(pdf_page);
  EXPECT_GT(pdf_form.width, 150);
  EXPECT_NEAR(paper_form.left, pdf_form.left, kTolerance);
  EXPECT_NEAR(paper_form.top, pdf_form.top, kTolerance);
  EXPECT_NEAR(paper_form.left + paper_form.width, pdf_form.left + pdf_form.width, kTolerance);
  EXPECT_NEAR(paper_form.top + paper_form.height, pdf_form.top + pdf_form.height, kTolerance);
}

void expect_one_a4_page(const CapturedJob& job, const std::string& name) {
  EXPECT_EQ(job.attributes.at("IPP_JOB_NAME"), name);
  EXPECT_NE(job.attributes.at("IPP_MEDIA_COL").find("x-dimension=21000 y-dimension=29700"),
            std::string::npos)
      << job.attributes.at("IPP_MEDIA_COL");
  const auto info = run_process("/usr/bin/pdfinfo", {job.document}, "/", kPath);
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
}

}  // namespace zorpcot::test
