// The notice log of the built zorpcot (ZORPCOT_NOTICES=file:PATH): every line says when and by
// which process it was written, so that the lines of many runs in one file can be told apart,
// and a log that cannot take a notice never swallows it nor keeps half a line of it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>

#include "support/binary_run.h"
#include "support/private_mounts.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
constexpr std::size_t kPage = 4096;

// The moment an ISO 8601 local time with milliseconds and offset names, in seconds since
// 1970-01-01 UTC; none when the text is not such a time.
std::optional<long long> utc_seconds(const std::string& text) {
  static const std::regex iso(
      "(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)\\.\\d{3}([+-])(\\d\\d):(\\d\\d)");
  std::smatch m;
  if (!std::regex_match(text, m, iso)) return std::nullopt;
  const auto number = [&m](int i) { return std::stoi(m[i]); };
  const std::chrono::sys_days day = std::chrono::year_month_day(
      std::chrono::year(number(1)), std::chrono::month(number(2)), std::chrono::day(number(3)));
  const long long offset = (m[7] == "-" ? -1 : 1) * (number(8) * 3600LL + number(9) * 60LL);
  return day.time_since_epoch().count() * 86400LL + number(4) * 3600LL + number(5) * 60LL +
         number(6) - offset;
}

long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A run without a header file: one warning notice and one error-file line.
test::ProcessResult run_without_header(const test::BinaryRun& run) {
  return run.run({"0,B,,,N," + run.in + "," + run.out});
}

// The text of that run's warning notice.
std::string missing_header_text(const test::BinaryRun& run) {
  return "FALTA ARCHIVO CABECERA\r\n" + run.in + "zorpcotcabe.csv O\r\n" + run.in + "zpcotcab.csv";
}

// What standard error shows when the notice log at the path cannot take that run's notice.
std::string missing_header_on_standard_error(const test::BinaryRun& run, const std::string& log) {
  const std::string text = "zorpcot: EL ARCHIVO DE AVISOS " + log +
                           " NO SE PUEDE ESCRIBIR; LOS AVISOS SIGUEN EN LA SALIDA DE ERROR\n"
                           "[warning] ZORPCOT 4.0\n" +
                           std::regex_replace(missing_header_text(run), std::regex("\r\n"), "\n") +
                           "\n\n";
  // The Windows console's text mode writes every line feed as CR LF.
  return run.system.windows() ? std::regex_replace(text, std::regex("\n"), "\r\n") : text;
}

TEST(NoticeLog, EveryLineBearsItsTimeAndItsProcess) {
  test::BinaryRun run;
  const long long before = now_seconds();
  run_without_header(run);
  const std::size_t first_run_lines = test::read_notice_stamps(run.notices).size();
  run_without_header(run);
  const long long after = now_seconds();

  const auto stamps = test::read_notice_stamps(run.notices);
  ASSERT_GE(first_run_lines, 1u);
  ASSERT_GT(stamps.size(), first_run_lines);
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + stamps[i].time);
    const auto seconds = utc_seconds(stamps[i].time);
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GE(*seconds, before - 1);
    EXPECT_LE(*seconds, after + 1);
    EXPECT_GT(stamps[i].pid, 0);
    // One process id a run, another for the next run.
    const bool in_first_run = i < first_run_lines;
    EXPECT_EQ(stamps[i].pid == stamps[0].pid, in_first_run);
  }
  EXPECT_EQ(test::read_notice_log(run.notices)[0],
            (test::LoggedNotice{"warning", "ZORPCOT 4.0", missing_header_text(run)}));
}

TEST(NoticeLog, ALogThatCannotBeOpenedSendsTheNoticesToStandardError) {
  test::BinaryRun run;
  run.dir.mkdir("notices.jsonl");  // a folder where the log should be
  const test::ProcessResult result = run_without_header(run);

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err,
            missing_header_on_standard_error(run, run.system.program_path(run.notices)));
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
}

// The log's disk is full: the notice that does not fit whole is taken back out of the log, so
// the log keeps only whole lines, and the notice is shown on standard error instead.
TEST(NoticeLog, AFullDiskLeavesNoTornLineAndLosesNoNotice) {
  if (test::SystemUnderTest::chosen().windows()) {
    GTEST_SKIP() << "Wine's server sees no private mounts";
  }
  if (const auto why = test::PrivateMounts::unavailable()) GTEST_SKIP() << *why;
  test::BinaryRun run;
  test::PrivateMounts mounts;
  const std::string folder = run.dir.mkdir("log");
  mounts.tmpfs(folder, 16 * kPage);
  // An earlier run's line that leaves less room in its page than the next notice needs.
  const std::string earlier =
      "{\"kind\":\"information\",\"text\":\"" + std::string(4000, 'x') + "\"}\n";
  run.dir.write("log/notices.jsonl", earlier);
  test::fill_leaving(folder, "filler", 0);
  const std::string log = folder + "/notices.jsonl";
  run.environment["ZORPCOT_NOTICES"] = "file:" + log;

  const test::ProcessResult result = run_without_header(run);

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(slurp(log), earlier);
  EXPECT_EQ(result.err, missing_header_on_standard_error(run, log));
}

}  // namespace
}  // namespace zorpcot
