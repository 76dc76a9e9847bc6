#include "core/fault_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <stdexcept>
#include <thread>

#include "platform/clock.h"
#include "platform/notices.h"
#include "platform/process_id.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

// In the child of a death test: report notices to a file, fault inside a chain of operations.
template <typename Fault>
[[noreturn]] void fault_in(const std::string& dir, Fault fault) {
  if (::chdir(dir.c_str()) != 0) std::_Exit(3);
  static SystemClock clock;
  static FileNotices notices(dir + "/notices.jsonl", clock, current_process_id());
  install_fault_handler("ZORPCOT 4.0");
  attach_fault_notices(notices);
  Operation outer("run");
  Operation inner("submit");
  fault();
  std::_Exit(4);
}

TEST(FaultHandler, UncaughtExceptionGivesStopNoticeLogAndStatus1) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
  TempDir dir;
  dir.write("ErrorLog.htm", "<div>earlier report</div>\r\n");
  // Thrown on a thread of its own, so that no test framework catches it.
  EXPECT_EXIT(fault_in(dir.path(),
                       [] { std::thread([] { throw std::runtime_error("a <b> & c"); }).join(); }),
              ::testing::ExitedWithCode(1), "");

  const auto notices = test::read_notice_log(dir.file("notices.jsonl"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, "stop");
  EXPECT_EQ(notices[0].title, "Program Error ZORPCOT 4.0");
  EXPECT_EQ(notices[0].text, "Excepcion no controlada: a <b> & c\r\n\r\nOperaciones: run > submit");
  // Stamped like every notice-log line, though written without the notices object.
  const auto stamps = test::read_notice_stamps(dir.file("notices.jsonl"));
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      stamps[0].time,
      std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d")))
      << stamps[0].time;
  EXPECT_GT(stamps[0].pid, 0);
  EXPECT_NE(stamps[0].pid, current_process_id());  // the child's, not this test's

  const std::string log = slurp(dir.file("ErrorLog.htm"));
  EXPECT_NE(log.find("<p>Descripcion: a &lt;b&gt; &amp; c</p>"), std::string::npos) << log;
  EXPECT_NE(log.find("<p>Operaciones: run &gt; submit</p>"), std::string::npos) << log;
  EXPECT_LT(log.find("a &lt;b&gt;"), log.find("earlier report"));  // newest first
  EXPECT_FALSE(test::exists(dir.file("ErrorLog.htm.new")));
}

TEST(FaultHandler, FatalSignalGivesStopNoticeLogAndStatus1) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
  TempDir dir;
  EXPECT_EXIT(fault_in(dir.path(), [] { std::raise(SIGSEGV); }), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(fault_in(dir.path(), [] { std::raise(SIGFPE); }), ::testing::ExitedWithCode(1), "");

  const auto notices = test::read_notice_log(dir.file("notices.jsonl"));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].title, "Program Error ZORPCOT 4.0");
  EXPECT_EQ(notices[0].text,
            "Signal SIGSEGV: acceso a memoria invalido\r\n\r\nOperaciones: run > submit");
  const std::string log = slurp(dir.file("ErrorLog.htm"));
  EXPECT_LT(log.find("SIGFPE"), log.find("SIGSEGV")) << log;  // the later fault comes first
}

TEST(FaultHandler, FaultBeforeNoticesAreAttachedGoesToStandardError) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir dir;
  EXPECT_EXIT(
      {
        if (::chdir(dir.path().c_str()) != 0) std::_Exit(3);
        install_fault_handler("ZORPCOT 4.0");
        std::thread([] { throw std::runtime_error("early"); }).join();
      },
      ::testing::ExitedWithCode(1),
      "\\[stop\\] Program Error ZORPCOT 4.0\nExcepcion no controlada: early");
  EXPECT_NE(slurp(dir.file("ErrorLog.htm")).find("early"), std::string::npos);
}

TEST(FaultHandler, LongDescriptionKeepsTheReportWhole) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir dir;
  dir.write("ErrorLog.htm", "<div>earlier report</div>\r\n");
  EXPECT_EXIT(
      fault_in(
          dir.path(),
          [] { std::thread([] { throw std::runtime_error(std::string(20000, '&')); }).join(); }),
      ::testing::ExitedWithCode(1), "");

  const std::string log = slurp(dir.file("ErrorLog.htm"));
  const std::string report_end = "</p>\r\n<p>Operaciones: run &gt; submit</p>\r\n</div>\r\n";
  const std::size_t end = log.find(report_end);
  ASSERT_NE(end, std::string::npos) << log.substr(0, 200);
  EXPECT_EQ(log.substr(end + report_end.size()), "<div>earlier report</div>\r\n");
  EXPECT_EQ(log.substr(end - 5, 5), "&amp;");  // cut between escapes, never inside one
}

volatile bool g_keep_going = true;

// Recursion that only a stack overflow ends; the flag keeps the compiler from seeing that.
[[gnu::noinline]] int recurse_without_end(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return g_keep_going ? recurse_without_end(depth + 1) + frame[0] : frame[0];
}

TEST(FaultHandler, StackOverflowIsReported) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
  TempDir dir;
  EXPECT_EXIT(fault_in(dir.path(), [] { recurse_without_end(0); }), ::testing::ExitedWithCode(1),
              "");
  EXPECT_NE(slurp(dir.file("ErrorLog.htm")).find("SIGSEGV"), std::string::npos);
}

}  // namespace
}  // namespace zorpcot
