// The receipt on a Windows printer: zorpcot.exe under Wine, whose printers are the queues of
// the CUPS daemon it reaches, prints through GDI to a private CUPS test printer; the print
// dialog and the preview are driven on a virtual display. Skipped for the Linux build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/printed_page.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/test_printer.h"
#include "support/virtual_display.h"

namespace zorpcot {
namespace {

using test::slurp;

// The ascent of the page font (12-point Liberation Mono, which Wine gives for "Courier New"):
// 1705 of 2048 font units.
constexpr double kPageFontAscentMm = 12 * 1705.0 / 2048 * 25.4 / 72;

// A receipt run of zorpcot.exe printing to the test printer. Its windows are on the display
// Wine's desktop is on (one at a time: see tests/CMakeLists.txt).
struct WindowsReceiptRun : test::ReceiptRun {
  test::TestPrinter printer;
  test::VirtualDisplay display{environment.at("DISPLAY")};
  WindowsReceiptRun() { environment["CUPS_SERVER"] = printer.server(); }
};

// The printer's daemon stopped while the object lives, so that the run waits on the spooler.
class PausedPrinter {
 public:
  explicit PausedPrinter(const test::TestPrinter& printer) : printer_(printer) { printer_.pause(); }
  ~PausedPrinter() { printer_.resume(); }
  PausedPrinter(const PausedPrinter&) = delete;
  PausedPrinter& operator=(const PausedPrinter&) = delete;

 private:
  const test::TestPrinter& printer_;
};

// The run ended as a silent run with a receipt ends: the result line, no notice, no error.
void expect_quiet_success(const WindowsReceiptRun& run) {
  EXPECT_EQ(test::read_notice_log(run.notices), std::vector<test::LoggedNotice>{});
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
  EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
}

TEST(WindowsPrinting, ReceiptGoesToTheDefaultPrinterOnA4AtTheGridPositions) {
  if (!test::SystemUnderTest::chosen().windows()) GTEST_SKIP() << "the Windows build's printer";
  WindowsReceiptRun run;
  // A mid-grey BMP under the JPEG's name: decoded by its content.
  run.dir.write("COTARBA.JPG", test::solid_bmp(40, 50, 170, 170, 170));
  const auto result = run.run("S,N,N,N,recibo 7");

  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_quiet_success(run);

  const auto jobs = run.printer.jobs(1, 30000);
  ASSERT_EQ(jobs.size(), 1u);
  const test::CapturedJob& job = jobs[0];
  test::expect_one_a4_page(job, "recibo 7");

  // Each text's first word in its row and at its column. A word's top lies one baseline less
  // the size times the PDF font's ascent (a, unknown here) below the row's top; the baseline
  // is one page-font ascent A below it whatever the size: top(s) - row = A - s * a.
  const auto words = test::printed_words(job.document);
  std::vector<double> below_row[13];  // top - row top, by size
  for (const test::ReceiptText& e : test::receipt_texts(run.out)) {
    const test::PrintedWord* found = nullptr;
    for (const test::PrintedWord& word : words) {
      const double below = word.top - test::row_mm(e.row);
      if (word.text == e.word && below >= 0 && below < 10.0 / 2.35) found = &word;
    }
    ASSERT_NE(found, nullptr) << e.word << " on row " << e.row;
    EXPECT_NEAR(found->x, test::column_mm(e.column, e.size), 0.2) << e.word;
    below_row[e.size].push_back(found->top - test::row_mm(e.row));
  }
  for (const double below : below_row[10]) EXPECT_NEAR(below, below_row[10][0], 0.1);
  const double font_ascent = (below_row[10][0] - below_row[12][0]) / 2;  // a, mm a point
  EXPECT_NEAR(below_row[10][0] + 10 * font_ascent, kPageFontAscentMm, 0.2);

  test::expect_picture_over_the_grid(job.document, run.dir.path());
}

// On the display: the print dialog or the preview, driven by keys, then the run's end.
// Return in the dialog prints on the printer it offers first (the default one); Escape cancels
// it, and the run ends as without a receipt. The preview's keys move and zoom the sheet; Escape
// closes it without printing, Ctrl+P prints one job and closes it.
TEST(WindowsPrinting, DialogAndPreviewPrintOrNotAsTheirKeysSay) {
  if (!test::SystemUnderTest::chosen().windows()) GTEST_SKIP() << "the Windows build's windows";
  struct Case {
    const char* receipt;
    const char* window;
    std::vector<std::string> keys;
    std::size_t jobs;
  };
  const Case cases[] = {
      {"S,S,N,N,cot", "^Print$", {"Return"}, 1},
      {"S,S,N,N,cot", "^Print$", {"Escape"}, 0},
      {"S,N,S,N,cot",
       "^Print preview$",
       {"KP_Add", "KP_Subtract", "Next", "Prior", "End", "Home", "Down", "Escape"},
       0},
      {"S,N,S,N,cot", "^Print preview$", {"ctrl+p"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.keys.back());
    WindowsReceiptRun run;
    auto process = run.start(c.receipt);

    const auto windows = run.display.wait_for_windows(c.window, 30000);
    ASSERT_EQ(windows.size(), 1u) << process->errors();
    if (std::string(c.window) == "^Print preview$") {
      // The preview covers the work area less 10 pixels a side. Wine makes the client area
      // the X window: its frame, `side` pixels wide, and the caption above lie from 10 to 1270
      // across and from 10 down to 1014.
      const test::Window& view = windows[0];
      const int side = view.x - 10;
      EXPECT_GT(side, 0);
      EXPECT_EQ(view.x + view.width + side, 1270);
      EXPECT_EQ(view.y + view.height + side, 1014);
      EXPECT_GT(view.y, 10 + side);
    }
    run.display.keys(windows[0], c.keys);
    EXPECT_EQ(process->wait_for_exit(30000), 0) << process->errors();
    expect_quiet_success(run);
    const auto jobs = run.printer.jobs(c.jobs, c.jobs == 0 ? 1500 : 30000);
    ASSERT_EQ(jobs.size(), c.jobs);
    if (c.jobs == 1) {
      EXPECT_EQ(jobs[0].attributes.at("IPP_JOB_NAME"), "cot");
    }
  }
}

// The status window, centred, keeps blinking while the run waits for the spooler: the print
// dialog holds the run until the test printer's daemon is stopped.
TEST(WindowsPrinting, StatusWindowBlinksCentredWhileTheJobIsSpooled) {
  if (!test::SystemUnderTest::chosen().windows()) GTEST_SKIP() << "the Windows build's window";
  WindowsReceiptRun run;
  run.environment["ZORPCOT_NOTICES"] = "dialog";  // windows, not a notice file
  auto process = run.start("S,S,N,N,cot");
  const auto dialogs = run.display.wait_for_windows("^Print$", 30000);
  ASSERT_EQ(dialogs.size(), 1u) << process->errors();
  auto paused = std::make_unique<PausedPrinter>(run.printer);
  run.display.keys(dialogs[0], {"Return"});

  const auto windows = run.display.wait_for_windows("^zorpcot printing$", 30000);
  ASSERT_EQ(windows.size(), 1u) << process->errors();
  const test::Window status = windows[0];
  EXPECT_EQ(status.x + status.width / 2, 1280 / 2);
  EXPECT_NEAR(status.y + status.height / 2, 1024 / 2, 12);  // the caption above the client
  // The window sampled for 2.4 seconds: its text shown and hidden in turn, its icon always.
  const std::vector<int> dark = run.display.dark_pixel_samples(status, 12, 200);
  EXPECT_EQ(process->wait_for_exit(0), -1) << "the run did not wait for the spooler";
  const auto [least, most] = std::minmax_element(dark.begin(), dark.end());
  EXPECT_GT(*least, 100) << ::testing::PrintToString(dark);
  EXPECT_GT(*most, *least + 50) << ::testing::PrintToString(dark);

  paused.reset();
  EXPECT_EQ(process->wait_for_exit(30000), 0) << process->errors();
  EXPECT_EQ(run.printer.jobs(1, 30000).size(), 1u);
  EXPECT_TRUE(run.display.wait_until_gone("^zorpcot printing$"));
}

}  // namespace
}  // namespace zorpcot
