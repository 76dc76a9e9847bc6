// The receipt on a printer: runs of the built zorpcot printing to a private CUPS test printer
// (the select and preview flags off), checked on the job the printer received; and the runs
// whose receipt cannot be printed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/printed_page.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/test_printer.h"

namespace zorpcot {
namespace {

using test::column_mm;
using test::LoggedNotice;
using test::row_mm;
using test::slurp;

constexpr double kPointsPerMm = 72.0 / 25.4;
// Liberation Mono's ascent as its PDF font descriptor gives it, in ems: pdftotext puts a
// word's top there above the baseline.
constexpr double kAscentEm = 0.83;

TEST(Printing, ReceiptGoesToTheDefaultPrinterAtTheGridPositions) {
  test::TestPrinter printer;
  test::ReceiptRun run;
  // A mid-grey picture: the test printer prints in grey by default.
  run.dir.write("COTARBA.JPG", test::solid_bmp(40, 50, 170, 170, 170));
  run.environment["CUPS_SERVER"] = printer.server();
  run.environment["LANG"] = "es_AR.UTF-8";
  const auto result = run.run("S,N,N,N,recibo 7");

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
  const std::string line = slurp(run.out + "zorpcot.csv");
  ASSERT_EQ(line.rfind("NUEVO COT    ,", 0), 0u) << line;

  const auto jobs = printer.jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const test::CapturedJob& job = jobs[0];
  test::expect_one_a4_page(job, "recibo 7");

  // Each text's first word where the grid puts it: the baseline one 12-point ascent below the
  // row's top, so a word's top lies (12 - size) ascents below it.
  const auto words = test::printed_words(job.document);
  for (const test::ReceiptText& e : test::receipt_texts(run.out)) {
    const double x = column_mm(e.column, e.size);
    const double top = row_mm(e.row) + (12 - e.size) * kAscentEm / kPointsPerMm;
    const test::PrintedWord* found = nullptr;
    for (const test::PrintedWord& word : words) {
      if (word.text == e.word && std::fabs(word.top - top) < 1.0) found = &word;
    }
    ASSERT_NE(found, nullptr) << e.word << " on row " << e.row;
    EXPECT_NEAR(found->x, x, 0.2) << e.word;
    EXPECT_NEAR(found->top, top, 0.2) << e.word;
  }
  test::expect_picture_over_the_grid(job.document, run.dir.path());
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
