// The built zorpcot with notices on the console while nobody can read standard error: a pipe
// whose reader has gone, or no standard error at all. Notices cannot fail from the run's point
// of view, so the run must go to its end and its files must hold what they always hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/process.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::ErrorStream;
using test::slurp;

const std::string kPassword = "standard-error 4";

TEST(StandardError, MissingHeaderFileIsStillRecorded) {
  for (const ErrorStream stream : {ErrorStream::broken_pipe, ErrorStream::closed}) {
    SCOPED_TRACE(stream == ErrorStream::closed ? "closed" : "broken pipe");
    test::BinaryRun run;
    run.environment["ZORPCOT_NOTICES"] = "console";
    const test::ProcessResult result = run.run({"0,B,,,N," + run.in + "," + run.out}, stream);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
  }
}

TEST(StandardError, SuccessfulRunGoesToItsEnd) {
  for (const ErrorStream stream : {ErrorStream::broken_pipe, ErrorStream::closed}) {
    SCOPED_TRACE(stream == ErrorStream::closed ? "closed" : "broken pipe");
    test::BinaryRun run;
    run.environment["ZORPCOT_NOTICES"] = "console";
    const test::ShipmentFiles files = test::shipment_files("1A", 2);
    run.dir.write("in/zorpcotcabe.csv", files.headers);
    run.dir.write("in/zorpcotarti.csv", files.items);
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {"--reprocess", "1A002"}, kPassword);
    test::InstallationValues installation;
    installation.test_host = sandbox.host();
    run.install(installation);

    const test::ProcessResult result =
        run.run({"0,B,," + kPassword + ",N," + run.in + "," + run.out + ",N"}, stream);

    EXPECT_EQ(result.exit_status, 0);
    const std::regex output(
        "NUEVO COT    ,1A0010001[0-9]{8},100000001,[0-9A-Z]{8}\r\n"
        "REPROCESO COT,1A0020001[0-9]{8},100000001,[0-9A-Z]{8}\r\n");
    EXPECT_TRUE(std::regex_match(slurp(run.out + "zorpcot.csv"), output))
        << slurp(run.out + "zorpcot.csv");
    // No notice went into a file the run had open in standard error's place.
    const std::string answer = slurp(run.out + "cotrespuesta.xml");
    EXPECT_EQ(answer.substr(answer.size() - 19), "</respuestaCOT>\r\n\r\n");
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
    // The temporary request file is deleted at the very end of a successful run.
    EXPECT_TRUE(std::filesystem::is_empty(run.system.local_path(run.tmp)));
  }
}

}  // namespace
}  // namespace zorpcot
