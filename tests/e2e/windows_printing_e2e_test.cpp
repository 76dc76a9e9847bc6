// The receipt on a Windows printer: zorpcot.exe under Wine, whose printers are the queues of
// the CUPS daemon it reaches, prints through GDI to a private CUPS test printer; the print
// dialog and the preview are driven on a virtual display. Skipped for the Linux build.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/printed_page.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/results_file.h"
#include "support/test_printer.h"
#include "support/virtual_display.h"

namespace zorpcot {
namespace {

using test::slurp;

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

// The demo's receipt (a reprocessed shipment included) printed through GDI and written as a
// PDF by a run like it: one A4 page under the run's name, the printed page the PDF page.
TEST(WindowsPrinting, ThePrintedReceiptIsThePdfReceipt) {
  if (!test::SystemUnderTest::chosen().windows()) GTEST_SKIP() << "the Windows build's printer";
  test::TestPrinter printer;
  test::ReprocessedReceiptRun printed;
  printed.environment["CUPS_SERVER"] = printer.server();
  const auto result = printed.run("S,N,N,N,recibo 7");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(printed.notices), std::vector<test::LoggedNotice>{});
  EXPECT_EQ(slurp(printed.out + "zorpcoterro.txt"), "<missing>");
  EXPECT_EQ(test::run_receipt(printed.out + "zorpcot.jsonl"), R"({"state":"printed"})");

  test::ReprocessedReceiptRun written;
  const auto pdf_result = written.run("S,N,N,S," + written.out + "recibo");
  EXPECT_EQ(pdf_result.exit_status, 0) << pdf_result.err;

  const auto jobs = printer.jobs(1, 30000);
  ASSERT_EQ(jobs.size(), 1u);
  test::expect_one_a4_page(jobs[0], "recibo 7");
  test::expect_same_page(
      jobs[0].document, written.dir.file("out/recibo.pdf"), printed.dir.path(),
      {test::answer_integrity_code(printed.out), test::answer_integrity_code(written.out)});
}

// With no printer (no CUPS daemon answers Wine) no dialog opens and the receipt is said not
// printed: a warning when a person waits for the dialog, the error-file line always.
TEST(WindowsPrinting, WithThePrinterOffTheReceiptIsSaidNotPrinted) {
  if (!test::SystemUnderTest::chosen().windows()) GTEST_SKIP() << "the Windows build's printer";
  const std::string text = "COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES";
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog);
    test::ReceiptRun run;
    run.environment["CUPS_SERVER"] = run.dir.file("no-cupsd.sock");
    const auto result = run.run(dialog ? "S,S,N,N,cot" : "S,N,N,N,cot");

    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::vector<test::LoggedNotice> shown{{"warning", "ZORPCOT 4.0", text}};
    EXPECT_EQ(test::read_notice_log(run.notices),
              dialog ? shown : std::vector<test::LoggedNotice>{});
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), text + "\r\n");
    EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
  }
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
    EXPECT_EQ(test::run_receipt(run.out + "zorpcot.jsonl"),
              c.jobs == 1 ? R"({"state":"printed"})" : R"({"state":"cancelled"})");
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
  // The window sampled until its text has been seen shown and hidden, its icon always there. A
  // loaded machine can hold the first blink back for seconds: the wait is for the blink itself.
  const std::vector<int> dark = run.display.dark_pixel_samples(status, 50, 30000);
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
