// The temporary request file of the built zorpcot: every run sends a file of its own, even when
// runs share the temporary folder or someone else holds the names it would take, and plant and
// door values are judged by what a file name on this system may hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/process.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

const std::string kPassword = "request-file 3";

// A run of the shipments given by prefix and count, sent to the sandbox.
struct SandboxRun : test::BinaryRun {
  SandboxRun(const test::CotSandbox& sandbox, const std::string& prefix, int count) {
    const test::ShipmentFiles files = test::shipment_files(prefix, count);
    dir.write("in/zorpcotcabe.csv", files.headers);
    dir.write("in/zorpcotarti.csv", files.items);
    test::InstallationValues installation;
    installation.test_host = sandbox.host();
    install(installation);
  }

  test::ProcessResult zorpcot() const {
    return run({"0,B,," + kPassword + ",S," + in + "," + out + ",N"});
  }

  // How many output lines there are, and whether each is an accepted shipment of this run's.
  bool recorded_own_batch(const std::string& prefix, int count) const {
    const std::string output = slurp(out + "zorpcot.csv");
    int lines = 0;
    for (std::size_t at = 0; at < output.size(); ++lines) {
      const std::size_t end = output.find("\r\n", at);
      if (end == std::string::npos) return false;
      if (output.compare(at, 14 + prefix.size(), "NUEVO COT    ," + prefix) != 0) return false;
      at = end + 2;
    }
    return lines == count;
  }
};

// Two runs started at the same moment on the same temporary folder, each with its own input
// and output folders, many times over: every run must record its own shipments and no other's.
TEST(RequestFile, RunsSharingTheTemporaryFolderEachSendTheirOwnBatch) {
  // A run under Wine takes about a second to start: fewer pairs there.
  const int pairs = test::SystemUnderTest::chosen().windows() ? 10 : 80;
  constexpr int kShipments = 20;
  test::TempDir shared;
  const std::string tmp = shared.mkdir("tmp");
  test::CotSandbox sandbox(shared.mkdir("sandbox"), {}, kPassword);
  int mixed = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    SandboxRun first(sandbox, "1A", kShipments);
    SandboxRun second(sandbox, "2B", kShipments);
    for (const auto& [name, value] : first.system.temporary_environment(tmp)) {
      first.environment[name] = second.environment[name] = value;
    }
    test::ProcessResult second_result;
    std::thread other([&] { second_result = second.zorpcot(); });
    const test::ProcessResult first_result = first.zorpcot();
    other.join();
    if (!first.recorded_own_batch("1A", kShipments) ||
        !second.recorded_own_batch("2B", kShipments)) {
      ++mixed;
      ADD_FAILURE() << "pair " << pair << ":\n"
                    << slurp(first.out + "zorpcot.csv") << "(exit status "
                    << first_result.exit_status << ") " << first_result.err << "--\n"
                    << slurp(second.out + "zorpcot.csv") << "(exit status "
                    << second_result.exit_status << ") " << second_result.err;
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << pairs << " pairs";
}

// The request file names a run can draw from now on for a while, for the given last digits of
// the random draw: TB_<CUIT>_<plant><door>_<date>_<digit><seconds of the day>.TXT.
std::vector<std::string> coming_names(const std::string& digits) {
  std::vector<std::string> names;
  const std::time_t now = std::time(nullptr);
  for (int ahead = -2; ahead <= 30; ++ahead) {
    const std::time_t when = now + ahead;
    std::tm local{};
    localtime_r(&when, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    char seconds[8];
    std::snprintf(seconds, sizeof seconds, "%05d",
                  local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    for (const char digit : digits) {
      names.push_back("TB_20111111112_10_" + std::string(date) + "_" + digit + seconds + ".TXT");
    }
  }
  return names;
}

// Someone else's links hold request file names in the shared temporary folder, all pointing at
// a file of theirs: the run never writes through one, draws another document number while one
// of its names is free, and sends nothing when none is.
TEST(RequestFile, NamesHeldBySomeoneElseAreNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::string taken_digits;
    bool sent;
  };
  const Case cases[] = {{"one digit left", "012345678", true},
                        {"every name taken", "0123456789", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir shared;
    test::CotSandbox sandbox(shared.mkdir("sandbox"), {}, kPassword);
    SandboxRun run(sandbox, "1A", 2);
    const std::string victim = run.dir.write("victim.txt", "NOT YOURS\r\n");
    const std::vector<std::string> names = coming_names(c.taken_digits);
    for (const std::string& name : names) {
      ASSERT_EQ(::symlink(victim.c_str(), run.system.local_path(run.tmp + name).c_str()), 0)
          << name;
    }

    const test::ProcessResult result = run.zorpcot();

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(slurp(victim), "NOT YOURS\r\n");
    for (const std::string& name : names) {
      struct stat info {};
      EXPECT_TRUE(::lstat(run.system.local_path(run.tmp + name).c_str(), &info) == 0 &&
                  S_ISLNK(info.st_mode))
          << name;
    }
    const std::string log = sandbox.log();
    if (!c.sent) {
      EXPECT_EQ(log.find("POST"), std::string::npos) << log;
      EXPECT_EQ(slurp(run.out + "zorpcot.csv"), "<missing>");
      const std::string errors = slurp(run.out + "zorpcoterro.txt");
      EXPECT_EQ(errors.rfind("ERROR AL CREAR " + run.tmp + "TB_20111111112_10_", 0), 0u) << errors;
      EXPECT_NE(errors.find(".TXT\r\nERROR AL TRAMITAR EL COT\r\n"), std::string::npos) << errors;
      continue;
    }
    // The name drawn is the free one, and the first shipment's document number matches it.
    const std::size_t file = log.find("file=TB_20111111112_10_");
    ASSERT_NE(file, std::string::npos) << log;
    const std::string sequence = log.substr(log.find(".TXT", file) - 6, 6);
    EXPECT_EQ(sequence[0], '9') << log;
    EXPECT_TRUE(run.recorded_own_batch("1A", 2)) << slurp(run.out + "zorpcot.csv");
    const std::string output = slurp(run.out + "zorpcot.csv");
    EXPECT_EQ(output.substr(output.find(',') + 1 + 5 + 4 + 2, 6), sequence) << output;
  }
}

// A temporary folder that cannot take the request file (missing, or a file in its place): the
// run sends nothing, writes no request copy, and names the file it could not create.
TEST(RequestFile, TemporaryFolderThatCannotTakeTheFileSendsNothing) {
  const char* const cases[] = {"missing", "a file"};
  for (const std::string what : cases) {
    SCOPED_TRACE(what);
    test::TempDir shared;
    test::CotSandbox sandbox(shared.mkdir("sandbox"), {}, kPassword);
    SandboxRun run(sandbox, "1A", 2);
    const std::string folder =
        what == "missing" ? run.dir.file("missing") : run.dir.write("plain", "NOT A FOLDER\r\n");
    for (const auto& [name, value] : run.system.temporary_environment(folder)) {
      run.environment[name] = value;
    }

    const test::ProcessResult result = run.zorpcot();

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
    EXPECT_FALSE(test::exists(run.out + "cotpedido.txt"));
    const std::string errors = slurp(run.out + "zorpcoterro.txt");
    const std::string path = run.system.temporary_folder(folder) + "TB_20111111112_10_";
    EXPECT_EQ(errors.rfind("ERROR AL CREAR " + path, 0), 0u) << errors;
    EXPECT_TRUE(errors.ends_with(".TXT\r\nERROR AL TRAMITAR EL COT\r\n")) << errors;
  }
}

// Plant and door (header fields 47 and 48) become part of the request file's name: on Linux a
// backslash or a colon is an ordinary character of a file name, a "/" or a NUL byte would
// leave the folder; Windows also refuses the backslash and the characters it reserves.
TEST(RequestFile, PlantAndDoorAreJudgedAsFileNameCharacters) {
  struct Case {
    const char* name;
    std::string plant;
    std::string refusal;  // "" when the batch goes ahead
  };
  const bool windows = test::SystemUnderTest::chosen().windows();
  const std::string refused = "CAMPO 47 NO VALIDO PARA NOMBRE DE ARCHIVO: ";
  const Case cases[] = {
      {"backslash", "1\\", windows ? refused + "1\\" : ""},
      {"colon", "1:", windows ? refused + "1:" : ""},
      {"slash", "1/", refused + "1/"},
      {"NUL", std::string("1\0", 2), refused + "1<00>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir shared;
    test::CotSandbox sandbox(shared.mkdir("sandbox"), {}, kPassword);
    SandboxRun run(sandbox, "1A", 1);
    std::string header = test::header_line("1A001", "K001");
    header.replace(header.find(",1,0,,K001"), 10, "," + c.plant + ",0,,K001");
    run.dir.write("in/zorpcotcabe.csv", header);

    const test::ProcessResult result = run.zorpcot();

    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (c.refusal.empty()) {
      EXPECT_TRUE(run.recorded_own_batch("1A", 1)) << slurp(run.out + "zorpcoterro.txt");
      EXPECT_NE(sandbox.log().find("file=TB_20111111112_" + c.plant + "0_"), std::string::npos)
          << sandbox.log();
    } else {
      EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
      EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), c.refusal + "\r\nERROR AL TRAMITAR EL COT\r\n");
    }
  }
}

}  // namespace
}  // namespace zorpcot
