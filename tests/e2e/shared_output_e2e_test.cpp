// Two runs of the built zorpcot with one output folder: the second, started while the first
// waits for the service's answer, waits for its turn, so that the service receives the batches
// one after the other and the folder ends up holding the second run's files alone.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/polling.h"
#include "support/process.h"
#include "support/results_file.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;

const std::string kPassword = "shared-out 7";
// The service's answer begins this late: the first run is still in its exchange meanwhile.
constexpr int kDelayMs = 4000;

// A batch of shipments (unique numbers beginning with the prefix) in a folder of its own.
struct Batch : test::BinaryRun {
  Batch(const std::string& prefix, int shipments) {
    const test::ShipmentFiles files = test::shipment_files(prefix, shipments);
    dir.write("in/zorpcotcabe.csv", files.headers);
    dir.write("in/zorpcotarti.csv", files.items);
  }

  // Starts a run in test mode, not silent, without receipt, writing to the output folder.
  std::unique_ptr<test::BackgroundProcess> start(const std::string& output_folder) const {
    std::vector<std::string> arguments = system.leading_arguments();
    arguments.push_back("0,B,," + kPassword + ",N," + in + "," + output_folder + ",N");
    return std::make_unique<test::BackgroundProcess>(system.program(), arguments, environment,
                                                     dir.path());
  }

  // The time its notice log stamped the first notice whose text begins with the prefix.
  std::string time_of_notice(const std::string& prefix) const {
    const std::vector<test::LoggedNotice> logged = test::read_notice_log(notices);
    const std::vector<test::NoticeStamp> stamps = test::read_notice_stamps(notices);
    for (std::size_t i = 0; i < logged.size() && i < stamps.size(); ++i) {
      if (logged[i].text.rfind(prefix, 0) == 0) return stamps[i].time;
    }
    return "<absent>";
  }

  bool has_notice(const std::string& prefix) const { return time_of_notice(prefix) != "<absent>"; }
};

// The sandbox's log lines of the requests it received.
std::vector<std::string> posts(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("POST", 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SharedOutputFolder, ASecondRunWaitsForTheFirstAndLeavesOnlyItsOwnFiles) {
  Batch first("1A", 2);
  Batch second("2B", 3);
  // Debug mode marks the second run's steps in its notice log: its start ("MODO DEBUG") and
  // its request file written (the file's path), which comes after it has cleared the folder.
  second.environment["DEBUG"] = "SI";
  test::CotSandbox sandbox(first.dir.mkdir("sandbox"), {"--delay-ms", std::to_string(kDelayMs)},
                           kPassword);
  test::InstallationValues installation;
  installation.test_host = sandbox.host();
  first.install(installation);
  second.install(installation);
  const std::string out = first.out;

  const auto first_run = first.start(out);
  ASSERT_TRUE(contains(sandbox.wait_for_log("POST"), "shipments=2"))
      << sandbox.log() << first_run->errors();
  const std::string first_request = slurp(out + "cotpedido.txt");
  ASSERT_TRUE(contains(first_request, "1A001"));
  const auto second_run = second.start(out);

  // While the first run waits for its answer, the second, once started, gets no further than
  // its turn: it sends nothing and the folder still holds the first run's request copy. Without
  // turns its request would arrive well within the wait given here.
  ASSERT_TRUE(test::poll_until([&] { return second.has_notice("MODO DEBUG"); }, 30000))
      << second_run->errors();
  test::poll_until([&] { return posts(sandbox.log()).size() > 1; }, kDelayMs / 4);
  const std::string log_meanwhile = sandbox.log();
  const std::string request_meanwhile = slurp(out + "cotpedido.txt");
  if (first_run->wait_for_exit(0) == -1) {  // read while the first run was still in its exchange
    EXPECT_EQ(posts(log_meanwhile).size(), 1u) << log_meanwhile;
    EXPECT_EQ(request_meanwhile, first_request);
  }

  ASSERT_EQ(first_run->wait_for_exit(30000), 0) << first_run->errors();
  ASSERT_EQ(second_run->wait_for_exit(30000), 0) << second_run->errors();
  // Both batches sent, one after the other: the second run wrote its request file only once the
  // first had its answer (the notice logs' times come from one clock), and the service numbered
  // the batches in that order.
  const std::vector<std::string> received = posts(sandbox.log());
  ASSERT_EQ(received.size(), 2u) << sandbox.log();
  EXPECT_TRUE(contains(received[0], "shipments=2 -> accepted=2")) << received[0];
  EXPECT_TRUE(contains(received[1], "shipments=3 -> accepted=3")) << received[1];
  const std::string first_answered = first.time_of_notice("NUEVO COT: 100000001");
  const std::string second_requested = second.time_of_notice(second.tmp);
  ASSERT_NE(first_answered, "<absent>");
  ASSERT_NE(second_requested, "<absent>");
  EXPECT_LE(first_answered, second_requested);
  EXPECT_TRUE(second.has_notice("NUEVO COT: 100000002"));

  // The folder holds the second run's files, whole and its own.
  const std::regex output("(NUEVO COT    ,2B00[1-3]0001[0-9]{8},100000002,[^,\r\n]{8}\r\n){3}");
  EXPECT_TRUE(std::regex_match(slurp(out + "zorpcot.csv"), output)) << slurp(out + "zorpcot.csv");
  EXPECT_FALSE(test::exists(out + "zorpcoterro.txt"));
  const std::vector<std::string> results = test::results_lines(out + "zorpcot.jsonl");
  ASSERT_EQ(results.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(contains(results[i], "\"unique_number\":\"2B00")) << results[i];
  EXPECT_TRUE(contains(results[3], "{\"record\":\"run\",\"outcome\":\"submitted\"")) << results[3];
  EXPECT_EQ(test::results_schema_problems(out + "zorpcot.jsonl"), "");
  const std::string request = slurp(out + "cotpedido.txt");
  EXPECT_TRUE(contains(request, "2B003") && !contains(request, "1A00")) << request;
  const std::string answer = slurp(out + "cotrespuesta.xml");
  EXPECT_TRUE(contains(answer, "100000002") && !contains(answer, "100000001")) << answer;
}

// A lock file that cannot be opened (here a folder in its place) takes no turn and stops nothing:
// the run submits its batch as any other.
TEST(SharedOutputFolder, ARunWhoseLockFileCannotBeOpenedGoesOn) {
  Batch run("3C", 1);
  run.dir.mkdir("out/zorpcot.lock");
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
  test::InstallationValues installation;
  installation.test_host = sandbox.host();
  run.install(installation);

  const auto zorpcot = run.start(run.out);

  ASSERT_EQ(zorpcot->wait_for_exit(30000), 0) << zorpcot->errors();
  EXPECT_TRUE(contains(sandbox.wait_for_log("POST"), "shipments=1 -> accepted=1")) << sandbox.log();
  EXPECT_TRUE(contains(slurp(run.out + "zorpcot.csv"), "NUEVO COT    ,3C0010001"));
  EXPECT_FALSE(test::exists(run.out + "zorpcoterro.txt"));
}

}  // namespace
}  // namespace zorpcot
