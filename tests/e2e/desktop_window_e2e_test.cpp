// zorpcot's windows on a virtual display (Xvfb), driven with xdotool: dialog notices, the
// print dialog, the preview and the status window, with a private CUPS test printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/polling.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/temp_dir.h"
#include "support/test_printer.h"
#include "support/virtual_display.h"

namespace zorpcot {
namespace {

using test::slurp;

// The receipt run on the display, its notices logged unless a test wants dialogs.
struct WindowRun : test::ReceiptRun {
  test::VirtualDisplay display;
  WindowRun() {
    environment["DISPLAY"] = display.name();
    environment["LANG"] = "es_AR.UTF-8";
  }
  // What a message box copies with Ctrl+C: its title, text and button between rules.
  std::string copied_notice(const test::Window& box) const {
    std::string copied;
    for (int tries = 0; tries < 20 && copied.empty(); ++tries) {
      display.keys(box, {"ctrl+c"});  // again, in case the box was not drawn yet
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      copied = test::run_process("/usr/bin/xclip",
                                 {"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}, dir.path(),
                                 {{"DISPLAY", display.name()}, {"PATH", "/usr/bin:/bin"}})
                   .out;
    }
    return copied;
  }
};

// A window run whose default printer is a private test printer.
struct PrintingWindowRun : WindowRun {
  test::TestPrinter printer;
  PrintingWindowRun() { environment["CUPS_SERVER"] = printer.server(); }
};

std::string box_copy(const std::string& title, const std::string& text) {
  const std::string rule = "---------------------------\n";
  return rule + title + "\n" + rule + text + "\n" + rule + "OK\n" + rule;
}

TEST(DesktopWindows, NoticesAreMessageBoxesWithTheirTitlesAndCloseOnReturn) {
  WindowRun run;
  run.environment.erase("ZORPCOT_NOTICES");  // a display is named: notices are dialogs
  run.environment["DEBUG"] = "SI";
  // An input folder with a Windows-1252 letter (Ñ) and no header file.
  const std::string in = run.dir.mkdir("in\xD1") + "/";
  auto process = std::make_unique<test::BackgroundProcess>(
      ZORPCOT_BINARY, std::vector<std::string>{"0,B,,,N," + in + "," + run.out}, run.environment,
      run.dir.mkdir("zorpcot"), run.dir.path());

  // The debug notice: an information box whose empty title stays empty.
  // The screen-sized window without a name is the server's own.
  std::vector<test::Window> boxes;
  ASSERT_TRUE(test::poll_until(
      [&] {
        boxes = run.display.wait_for_windows("^$", 0);
        std::erase_if(boxes, [](const test::Window& w) { return w.width == 1280; });
        return !boxes.empty();
      },
      10000))
      << process->errors();
  EXPECT_EQ(run.copied_notice(boxes[0]), box_copy("", "MODO DEBUG"));
  const std::string maps = slurp("/proc/" + std::to_string(process->pid()) + "/maps");
  EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
  run.display.keys(boxes[0], {"Return"});

  // The warning, titled with the version, its path shown with its Ñ; wide enough for its
  // title beside a window manager's buttons, centred, and focused.
  boxes = run.display.wait_for_windows("^ZORPCOT 4.0$");
  ASSERT_EQ(boxes.size(), 1u) << process->errors();
  const test::Window& box = boxes[0];
  EXPECT_GE(box.width, 240);
  EXPECT_NEAR(box.x + box.width / 2, 1280 / 2, 1);
  EXPECT_NEAR(box.y + box.height / 2, 1024 / 2, 1);
  EXPECT_TRUE(test::poll_until([&] { return run.display.focused_window() == box.id; }, 5000));
  const std::string shown_in = run.dir.path() + "/in\xC3\x91/";
  EXPECT_EQ(run.copied_notice(boxes[0]),
            box_copy("ZORPCOT 4.0", "FALTA ARCHIVO CABECERA\n" + shown_in + "zorpcotcabe.csv O\n" +
                                        shown_in + "zpcotcab.csv"));
  EXPECT_EQ(process->wait_for_exit(300), -1);  // still waiting for the person
  run.display.keys(boxes[0], {"Return"});
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
}

// Dialog notices that cannot be windows follow on the console, after one line that says why
// in the display system's words; the run goes on as it would.
TEST(DesktopWindows, DialogNoticesWithoutAReachableDisplaySayWhyAndFollowOnTheConsole) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    std::string reason;
  };
  const Case cases[] = {
      {"a display nobody serves", {{"DISPLAY", ":9999"}}, "could not connect to display :9999"},
      {"no display named", {}, "no display is named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    run.environment["ZORPCOT_NOTICES"] = "dialog";
    for (const auto& [name, value] : c.variables) run.environment[name] = value;
    const auto result = run.BinaryRun::run({"0,B,,,N,/nonexistent/," + run.out});

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "zorpcot: notices cannot be shown as dialogs (" + c.reason +
                              "); they follow here.\n\n[warning] ZORPCOT 4.0\n"
                              "FALTA ARCHIVO CABECERA\n/nonexistent/zorpcotcabe.csv O\n"
                              "/nonexistent/zpcotcab.csv\n\n");
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
  }
}

// The toolkit's own texts follow the user's language: the dialog is "Imprimir" under an es
// locale (a screenshot of it is kept in the test's folder), "Print" under an English one.
// Cancelling it prints nothing and says nothing.
TEST(DesktopWindows, CancelledPrintDialogInTheUsersLanguagePrintsNothing) {
  const std::pair<const char*, const char*> cases[] = {{"es_AR.UTF-8", "^Imprimir$"},
                                                       {"C.UTF-8", "^Print$"}};
  for (const auto& [language, title] : cases) {
    SCOPED_TRACE(language);
    PrintingWindowRun run;
    run.environment["LANG"] = language;
    auto process = run.start("S,S,N,N,cot");

    const auto dialogs = run.display.wait_for_windows(title);
    ASSERT_FALSE(dialogs.empty()) << process->errors();
    run.display.screenshot(run.dir.file("print-dialog.png"));
    EXPECT_EQ(slurp(run.dir.file("print-dialog.png")).substr(1, 3), "PNG");
    run.display.keys(dialogs[0], {"Escape"});
    EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
    EXPECT_TRUE(run.printer.jobs(1, 1500).empty());
    EXPECT_EQ(test::read_notice_log(run.notices), std::vector<test::LoggedNotice>{});
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
    EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
  }
}

// The dialog lists the system's printers only: the last entry is the test printer, not a
// file, so End and Return print there.
TEST(DesktopWindows, PrintDialogOffersNoPrintingToAFile) {
  PrintingWindowRun run;
  auto process = run.start("S,S,N,N,cot");

  const auto dialogs = run.display.wait_for_windows("^Imprimir$");
  ASSERT_FALSE(dialogs.empty()) << process->errors();
  run.display.keys(dialogs[0], {"End", "Return"});
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  EXPECT_EQ(run.printer.jobs(1).size(), 1u);
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
}

// With the printer off no dialog opens; the person waiting is told, silent run or not.
TEST(DesktopWindows, WithThePrinterOffNoDialogOpensAndTheReceiptIsSaidNotPrinted) {
  WindowRun run;
  run.environment["CUPS_SERVER"] = run.dir.file("no-cupsd.sock");
  auto process = run.start("S,S,N,N,cot");
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  const std::string text = "COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES";
  EXPECT_EQ(test::read_notice_log(run.notices),
            (std::vector<test::LoggedNotice>{{"warning", "ZORPCOT 4.0", text}}));
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), text + "\r\n");
  EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,", 0), 0u);
}

TEST(DesktopWindows, PreviewClosedWithEscapePrintsNothing) {
  PrintingWindowRun run;
  auto process = run.start("S,N,S,N,cot");

  const auto previews = run.display.wait_for_windows("^Print preview$");
  ASSERT_EQ(previews.size(), 1u) << process->errors();
  // The work area (the whole screen here) less 10 pixels a side.
  EXPECT_EQ(previews[0].x, 10);
  EXPECT_EQ(previews[0].y, 10);
  EXPECT_EQ(previews[0].width, 1260);
  EXPECT_EQ(previews[0].height, 1004);
  run.display.keys(previews[0],
                   {"KP_Add", "KP_Subtract", "Next", "Prior", "End", "Home", "Down", "Escape"});
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  EXPECT_TRUE(run.printer.jobs(1, 1500).empty());
}

TEST(DesktopWindows, PreviewPrintButtonPrintsOneJobAndCloses) {
  PrintingWindowRun run;
  auto process = run.start("S,N,S,N,cot");

  const auto previews = run.display.wait_for_windows("^Print preview$");
  ASSERT_FALSE(previews.empty()) << process->errors();
  run.display.keys(previews[0], {"ctrl+p"});  // the print button's key
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  const auto jobs = run.printer.jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].attributes.at("IPP_JOB_NAME"), "cot");
  EXPECT_TRUE(run.printer.jobs(2, 1000).size() == 1);
}

TEST(DesktopWindows, StatusWindowBlinksCentredWhileTheJobIsSpooled) {
  PrintingWindowRun run;
  run.environment["ZORPCOT_NOTICES"] = "dialog";
  // The picture is a pipe: the run waits there with its document begun.
  const std::string picture = run.dir.file("COTARBA.JPG");
  std::filesystem::rename(picture, run.dir.file("picture.jpg"));
  ASSERT_EQ(::mkfifo(picture.c_str(), 0644), 0);
  auto process = run.start("S,N,N,N,cot");

  const auto windows = run.display.wait_for_windows("^zorpcot printing$");
  ASSERT_EQ(windows.size(), 1u) << process->errors();
  const test::Window status = windows[0];
  EXPECT_EQ(status.width, 300);
  EXPECT_EQ(status.height, 120);
  EXPECT_EQ(status.x, (1280 - 300) / 2);
  EXPECT_EQ(status.y, (1024 - 120) / 2);
  EXPECT_NE(run.display.focused_window(), status.id);  // the caller keeps the keyboard

  // With the spooler stopped, the run waits for it while the page goes out.
  run.printer.pause();
  {
    const std::string bytes = slurp(run.dir.file("picture.jpg"));
    const int writer = ::open(picture.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(writer);
  }
  // The window sampled until its text has been seen shown and hidden, its icon always there. A
  // loaded machine can hold the first blink back for seconds: the wait is for the blink itself.
  const std::vector<int> dark = run.display.dark_pixel_samples(status, 50, 30000);
  EXPECT_EQ(process->wait_for_exit(0), -1) << "the run did not wait for the spooler";
  const auto [least, most] = std::minmax_element(dark.begin(), dark.end());
  EXPECT_GT(*least, 100) << ::testing::PrintToString(dark);
  EXPECT_GT(*most, *least + 50) << ::testing::PrintToString(dark);
  EXPECT_FALSE(run.display.wait_for_windows("^zorpcot printing$", 0).empty());

  run.printer.resume();
  EXPECT_EQ(process->wait_for_exit(), 0) << process->errors();
  EXPECT_EQ(run.printer.jobs(1).size(), 1u);
  EXPECT_TRUE(run.display.wait_until_gone("^zorpcot printing$"));
}

TEST(DesktopWindows, PdfRunUnderADesktopWritesNumbersWithFullStops) {
  WindowRun run;
  run.environment["ZORPCOT_NOTICES"] = "dialog";  // the status window loads the desktop module
  const auto result = run.run("S,N,N,S," + run.out + "cot");

  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string pdf = slurp(run.out + "cot.pdf");
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.44 841.68]"), std::string::npos) << pdf.substr(0, 2000);
  EXPECT_EQ(pdf.find("595,44"), std::string::npos);
}

}  // namespace
}  // namespace zorpcot
