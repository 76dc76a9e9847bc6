// The receipt on a printer: runs of the built zorpcot printing to a private CUPS test printer
// (the select and preview flags off), checked on the job the printer received; and the runs
// whose receipt cannot be printed, which say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/printed_page.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/results_file.h"
#include "support/test_printer.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

// The demo's receipt (a reprocessed shipment included) printed on the default printer and
// written as a PDF by a run like it: the job is one A4 page under the run's name, and the
// printed page is the PDF page (see expect_same_page).
TEST(Printing, ThePrintedReceiptIsThePdfReceipt) {
  test::TestPrinter printer;
  test::ReprocessedReceiptRun printed;
  printed.environment["CUPS_SERVER"] = printer.server();
  printed.environment["LANG"] = "es_AR.UTF-8";
  const auto result = printed.run("S,N,N,N,recibo 7");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(printed.notices), std::vector<LoggedNotice>{});
  EXPECT_EQ(slurp(printed.out + "zorpcoterro.txt"), "<missing>");
  EXPECT_EQ(test::run_receipt(printed.out + "zorpcot.jsonl"), R"({"state":"printed"})");

  test::ReprocessedReceiptRun written;
  const auto pdf_result = written.run("S,N,N,S," + written.out + "recibo");
  EXPECT_EQ(pdf_result.exit_status, 0) << pdf_result.err;
  EXPECT_EQ(test::run_receipt(written.out + "zorpcot.jsonl"),
            R"({"state":"pdf","path":")" + written.out + R"(recibo.pdf"})");

  const auto jobs = printer.jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  test::expect_one_a4_page(jobs[0], "recibo 7");
  test::expect_same_page(
      jobs[0].document, written.dir.file("out/recibo.pdf"), printed.dir.path(),
      {test::answer_integrity_code(printed.out), test::answer_integrity_code(written.out)});
}

// The run's result line stays; the receipt's problem is an error-file line and a warning,
// shown in a silent run only when it asked for the print dialog or the preview.
void expect_said(const test::ReceiptRun& run, const std::string& text, bool shown) {
  EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), text + "\r\n");
  const std::vector<LoggedNotice> notice{{"warning", "ZORPCOT 4.0", text}};
  EXPECT_EQ(test::read_notice_log(run.notices), shown ? notice : std::vector<LoggedNotice>{});
}

TEST(Printing, WithoutADisplayTheDialogAndThePreviewAreSaidNotPrinted) {
  test::TestPrinter printer;
  const std::pair<const char*, const char*> cases[] = {
      {"S,S,N,N,cot", "NO HAY PANTALLA PARA EL DIALOGO DE IMPRESION"},
      {"S,N,S,N,cot", "NO HAY PANTALLA PARA LA VISTA PREVIA"},
  };
  for (const auto& [receipt, reason] : cases) {
    SCOPED_TRACE(receipt);
    test::ReceiptRun run;
    run.environment["CUPS_SERVER"] = printer.server();
    const auto result = run.run(receipt);

    EXPECT_EQ(result.exit_status, 0) << result.err;
    expect_said(run, std::string("COMPROBANTE NO IMPRESO: ") + reason, true);
  }
  EXPECT_TRUE(printer.jobs(1, 1000).empty());
}

// Straight to the default printer: the printer off (no cupsd answers), a cupsd without a
// default printer, and a missing form picture, with which the page still goes out.
TEST(Printing, AReceiptThatDidNotComeOutOrCameWithoutItsFormIsSaid) {
  struct Case {
    const char* what;
    bool cupsd, as_default, picture;
    std::string text;
    std::size_t jobs;
    std::string receipt;  // the run line's receipt key
  };
  const Case cases[] = {
      {"printer off", false, false, true, "COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES",
       0, R"({"state":"not_printed","reason":"NO HAY IMPRESORAS DISPONIBLES"})"},
      {"no default printer", true, false, true,
       "COMPROBANTE NO IMPRESO: NO HAY IMPRESORA PREDETERMINADA", 0,
       R"({"state":"not_printed","reason":"NO HAY IMPRESORA PREDETERMINADA"})"},
      {"missing picture", true, true, false, "COMPROBANTE SIN FORMULARIO: COTARBA.JPG", 1,
       R"({"state":"printed","missing_form_picture":"COTARBA.JPG"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    std::unique_ptr<test::TestPrinter> printer;
    if (c.cupsd) printer = std::make_unique<test::TestPrinter>(c.as_default);
    run.environment["CUPS_SERVER"] = c.cupsd ? printer->server() : run.dir.file("no-cupsd.sock");
    if (!c.picture) std::filesystem::remove(run.dir.file("COTARBA.JPG"));
    const auto result = run.run("S,N,N,N,cot");

    EXPECT_EQ(result.exit_status, 0) << result.err;
    expect_said(run, c.text, false);
    EXPECT_EQ(test::run_receipt(run.out + "zorpcot.jsonl"), c.receipt);
    if (printer) EXPECT_EQ(printer->jobs(c.jobs, c.jobs == 0 ? 1000 : 10000).size(), c.jobs);
    // Qt's silent fallback would have written a PDF file in the working folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.dir.path())) {
      EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
    }
  }
}

// The program looks for its module beside itself, then in lib/zorpcot/ beside its bin/ folder
// (an installation, wherever it was moved).
TEST(Printing, WithoutItsDesktopModuleTheReceiptIsSaidNotPrinted) {
  struct Case {
    const char* what;
    const char* module;  // the file put in the module's place; nullptr for none
    const char* place;   // where, in the run's folder
    std::string reason;  // <dir>: the run's folder
  };
  const char* const not_a_library =
      "This text stands where the desktop module should be: it is no library.";
  const Case cases[] = {
      {"missing", nullptr, "", "the desktop module <dir>/bin/zorpcot-desktop.so is missing"},
      {"not a library", not_a_library, "bin/zorpcot-desktop.so",
       "the desktop module cannot be loaded: <dir>/bin/zorpcot-desktop.so: invalid ELF header"},
      {"installed, not a library", not_a_library, "lib/zorpcot/zorpcot-desktop.so",
       "the desktop module cannot be loaded: <dir>/bin/../lib/zorpcot/zorpcot-desktop.so: "
       "invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    const std::string bin = run.dir.mkdir("bin");
    std::filesystem::copy_file(ZORPCOT_BINARY, bin + "/zorpcot");
    if (c.module != nullptr) run.dir.write(c.place, c.module);
    auto process = run.start("S,N,N,N,cot", bin + "/zorpcot");
    EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();

    std::string reason = c.reason;
    reason.replace(reason.find("<dir>"), 5, run.dir.path());
    expect_said(run, "COMPROBANTE NO IMPRESO: SIN SERVICIO DE IMPRESION (" + reason + ")", false);
  }
}

// The form picture is taken from the working directory, else from share/zorpcot/ beside the
// program's bin/ folder (an installation, wherever it was moved), and embedded unchanged.
TEST(Printing, FormPictureFromTheWorkingDirectoryElseFromTheInstallation) {
  const std::string working = slurp(ZORPCOT_SOURCE_DIR "/examples/COTARBA.JPG");
  const std::string installed = slurp(ZORPCOT_SOURCE_DIR "/examples/COTMENDOZA.JPG");
  struct Case {
    const char* what;
    bool in_working_directory;
    bool installed;
    const std::string* embedded;  // nullptr: left out
  };
  const Case cases[] = {
      {"both", true, true, &working},
      {"installed only", false, true, &installed},
      {"neither", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    const std::string bin = run.dir.mkdir("usr/bin");
    std::filesystem::copy_file(ZORPCOT_BINARY, bin + "/zorpcot");
    if (c.installed) run.dir.write("usr/share/zorpcot/COTARBA.JPG", installed);
    if (!c.in_working_directory) std::filesystem::remove(run.dir.file("COTARBA.JPG"));
    auto process = run.start("S,N,N,S," + run.out + "cot", bin + "/zorpcot");
    EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();

    const std::string pdf = slurp(run.out + "cot.pdf");
    if (c.embedded == nullptr) {
      expect_said(run, "COMPROBANTE SIN FORMULARIO: COTARBA.JPG", false);
      EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);
      continue;
    }
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
    EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
    EXPECT_NE(pdf.find(*c.embedded), std::string::npos);
  }
}

}  // namespace
}  // namespace zorpcot
