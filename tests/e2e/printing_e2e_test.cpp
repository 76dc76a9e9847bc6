// The receipt on a printer: runs of the built zorpcot printing to a private CUPS test printer
// (the select and preview flags off), checked on the job the printer received; and the runs
// whose receipt cannot be printed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/receipt_run.h"
#include "support/test_printer.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

const std::map<std::string, std::string> kPath{{"PATH", "/usr/bin:/bin"}};
constexpr double kPointsPerMm = 72.0 / 25.4;
// Liberation Mono's ascent as its PDF font descriptor gives it, in ems: pdftotext puts a
// word's top there above the baseline.
constexpr double kAscentEm = 0.83;

// A BMP picture of one colour (decoded by its content, whatever its name says).
std::string solid_bmp(int width, int height, unsigned char red, unsigned char green,
                      unsigned char blue) {
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string bmp(static_cast<std::size_t>(size), '\0');
  const auto put = [&](int at, int value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, row * height, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int at = 54 + y * row + x * 3;
      bmp[at] = static_cast<char>(blue);
      bmp[at + 1] = static_cast<char>(green);
      bmp[at + 2] = static_cast<char>(red);
    }
  }
  return bmp;
}

struct Word {
  double x = 0;    // mm from the sheet's left edge
  double top = 0;  // mm from the sheet's top edge
  std::string text;
};

std::vector<Word> words_of(const std::string& pdf) {
  const auto listing = test::run_process("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, "/", kPath);
  std::vector<Word> words;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    const auto x = line.find("xMin=\"");
    const auto y = line.find("yMin=\"");
    const auto text = line.find("\">");
    if (x == std::string::npos || y == std::string::npos || text == std::string::npos) continue;
    const auto end = line.find("</word>");
    words.push_back({std::stod(line.substr(x + 6)) / kPointsPerMm,
                     std::stod(line.substr(y + 6)) / kPointsPerMm,
                     line.substr(text + 2, end - text - 2)});
  }
  return words;
}

// The bounding box (mm) of the page's mid-grey pixels, rendered at 100 dpi.
struct Box {
  double left = 0, top = 0, width = 0, height = 0;
};
Box grey_box(const std::string& pdf, const std::string& dir) {
  test::run_process("/usr/bin/pdftoppm", {"-r", "100", "-singlefile", pdf, dir + "/page"}, dir,
                    kPath);
  const std::string image = slurp(dir + "/page.ppm");
  // "P6\n<width> <height>\n255\n" and RGB bytes.
  std::istringstream header(image);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto* pixel = reinterpret_cast<const unsigned char*>(image.data() + data) +
                          (static_cast<std::size_t>(y) * width + x) * 3;
      if (pixel[0] > 150 && pixel[0] < 190 && pixel[0] == pixel[1] && pixel[1] == pixel[2]) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  const double mm = 25.4 / 100;
  return {left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm};
}

double row_mm(int row) { return 12.0 / 1.65 + row * (10.0 / 2.35); }
double column_mm(int column, int size) { return 2 * (12.0 / 3.7) + column * (size / 4.75); }

TEST(Printing, ReceiptGoesToTheDefaultPrinterAtTheGridPositions) {
  test::TestPrinter printer;
  test::ReceiptRun run;
  // A mid-grey picture: the test printer prints in grey by default.
  run.dir.write("COTARBA.JPG", solid_bmp(40, 50, 170, 170, 170));
  run.environment["CUPS_SERVER"] = printer.server();
  run.environment["LANG"] = "es_AR.UTF-8";
  const auto result = run.run("S,N,N,N,recibo 7");

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
  const std::string line = slurp(run.out + "zorpcot.csv");
  ASSERT_EQ(line.rfind("NUEVO COT    ,", 0), 0u) << line;
  const std::string unique = line.substr(14, 16);
  const std::string answer = slurp(run.out + "cotrespuesta.xml");
  const std::string cot = answer.substr(answer.find("<cot>") + 5, 9);

  const auto jobs = printer.jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const test::CapturedJob& job = jobs[0];
  EXPECT_EQ(job.attributes.at("IPP_JOB_NAME"), "recibo 7");
  EXPECT_NE(job.attributes.at("IPP_MEDIA_COL").find("x-dimension=21000 y-dimension=29700"),
            std::string::npos)
      << job.attributes.at("IPP_MEDIA_COL");
  const auto info = test::run_process("/usr/bin/pdfinfo", {job.document}, "/", kPath);
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;

  // Each text's first word where the grid puts it: the baseline one 12-point ascent below the
  // row's top, so a word's top lies (12 - size) ascents below it.
  struct Expected {
    int row, column, size;
    std::string word;
  };
  const Expected expected[] = {
      {4, 33, 12, "VERSION"},       {18, 19, 10, "CUIT"}, {20, 19, 10, "CODIGO"},
      {39, 5, 10, "NUMERO"},        {41, 5, 10, unique},  {41, 22, 10, cot},
      {41, 32, 10, "DESTINATARIO"},
  };
  const auto words = words_of(job.document);
  for (const Expected& e : expected) {
    const double x = column_mm(e.column, e.size);
    const double top = row_mm(e.row) + (12 - e.size) * kAscentEm / kPointsPerMm;
    const Word* found = nullptr;
    for (const Word& word : words) {
      if (word.text == e.word && std::fabs(word.top - top) < 1.0) found = &word;
    }
    ASSERT_NE(found, nullptr) << e.word << " on row " << e.row;
    EXPECT_NEAR(found->x, x, 0.2) << e.word;
    EXPECT_NEAR(found->top, top, 0.2) << e.word;
  }
  // The picture stretched over rows 0 to 63 and columns 0 to 79.
  const Box box = grey_box(job.document, run.dir.path());
  EXPECT_NEAR(box.left, 6.486, 0.5);
  EXPECT_NEAR(box.top, 7.273, 0.5);
  EXPECT_NEAR(box.width, 199.579, 0.5);
  EXPECT_NEAR(box.height, 268.085, 0.5);
}

TEST(Printing, WithoutADisplayTheDialogAndThePreviewFailTheSelectionSilently) {
  test::TestPrinter printer;
  for (const char* receipt : {"S,S,N,N,cot", "S,N,S,N,cot"}) {
    SCOPED_TRACE(receipt);
    test::ReceiptRun run;
    run.environment["CUPS_SERVER"] = printer.server();
    const auto result = run.run(receipt);

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
  }
  EXPECT_TRUE(printer.jobs(1, 1000).empty());
}

TEST(Printing, NoDefaultPrinterSkipsTheReceiptWithoutAWord) {
  test::ReceiptRun run;
  run.environment["CUPS_SERVER"] = run.dir.file("no-cupsd.sock");
  const auto result = run.run("S,N,N,N,cot");

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
  EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
  // Qt's silent fallback would have written a PDF file in the working folder.
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
    EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
  }
}

TEST(Printing, WithoutItsDesktopModuleTheReceiptIsSkippedWithANoticeAndAnErrorLine) {
  struct Case {
    const char* what;
    const char* module;  // the file put beside the program; nullptr for none
    std::string reason;
  };
  const Case cases[] = {
      {"missing", nullptr, "the desktop module <dir>/zorpcot-desktop.so is missing"},
      {"not a library", "This text stands where the desktop module should be: it is no library.",
       "the desktop module cannot be loaded: <dir>/zorpcot-desktop.so: invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    const std::string bin = run.dir.mkdir("bin");
    std::filesystem::copy_file(ZORPCOT_BINARY, bin + "/zorpcot");
    if (c.module != nullptr) run.dir.write("bin/zorpcot-desktop.so", c.module);
    auto process = run.start("S,N,N,N,cot", bin + "/zorpcot");
    EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();

    std::string reason = c.reason;
    reason.replace(reason.find("<dir>"), 5, bin);
    const std::string text = "NO SE PUEDE IMPRIMIR EL COMPROBANTE: " + reason;
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0", text}}));
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), text + "\r\n");
    EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
  }
}

}  // namespace
}  // namespace zorpcot
