// The built zorpcot posting a batch to the built cot-sandbox over HTTP (test mode) and over
// HTTPS (production mode, with a CA made for the test), and a run whose connection is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/loopback_port.h"
#include "support/process.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

const std::string kPassword = "e2e-Secret 9";

// Two shipments in folders of their own: the second argument of each header line, A1 or A2, is the
// first field of the item line that goes with it. The constructor leaves the installation file to
// zorpcot(), because a test knows its host only once its sandbox has a port.
struct Binary : test::BinaryRun {
  Binary() {
    dir.write("in/zorpcotcabe.csv",
              test::header_line("091R", "A1") + test::header_line("092R", "A2"));
    dir.write("in/zorpcotarti.csv",
              "A1,P001,1,1200.50,KG,HARINA,kg,1\r\nA2,P010,1,820,U,VARIOS,u,3\r\n");
  }

  // Installs before running, so the host and CA settings must be complete when this is called. The
  // mode becomes the first field of the single argument: 0 makes the run use test_host, 1
  // production_host.
  test::ProcessResult zorpcot(int mode, const test::InstallationValues& installation) {
    install(installation);
    return run({std::to_string(mode) + ",B,," + kPassword + ",N," + in + "," + out + ",N"});
  }

  // Every file the run left, with the notices and the process output: none holds the password.
  void expect_password_nowhere(const test::ProcessResult& result, const std::string& sandbox_log) {
    // Joins all the text first so that one pair of searches covers it. The walk starts at the
    // run's root folder and so also takes in the sandbox and CA folders made under it; a file
    // named zorpcot.conf is skipped at any depth.
    std::string everything = result.out + result.err + sandbox_log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file() && entry.path().filename() != "zorpcot.conf") {
        everything += slurp(entry.path().string());
      }
    }
    // The searched text stops before the password's space, so it matches whether the space was
    // written plainly, as a plus sign or as %20. The second search covers a percent-encoded
    // hyphen.
    EXPECT_EQ(everything.find("e2e-Secret"), std::string::npos);
    EXPECT_EQ(everything.find("e2e%2DSecret"), std::string::npos);
  }
};

// The batch's number and integrity code from the answer file.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  std::size_t start = text.find(open);
  if (start == std::string::npos) return "<absent>";
  start += open.size();
  // With "<a>xy</a>" the start is 3 and the closing tag is at 5, which gives the two characters
  // "xy". If the closing tag is absent, the count becomes huge and substr stops at the end of the
  // text.
  return text.substr(start, text.find(close, start) - start);
}

// The integrity code changes from run to run, so it is read from the answer file and then expected
// in both the output file and the notice. A failed ASSERT here leaves only this helper; the
// calling test continues.
void expect_accepted_batch(Binary& run, const test::ProcessResult& result) {
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string answer = slurp(run.out + "cotrespuesta.xml");
  const std::string code = between(answer, "<codigoIntegridad>", "</codigoIntegridad>");
  ASSERT_EQ(code.size(), 8u) << answer;
  // Unique number: prefix, "0001" and the generated eight-digit document number.
  const std::regex output("NUEVO COT    ,091R0001[0-9]{8},100000001," + code + "\r\n" +
                          "NUEVO COT    ,092R0001[0-9]{8},100000001," + code + "\r\n");
  // regex_match must consume the whole file, so an extra line, another order or a bare line feed
  // fails.
  EXPECT_TRUE(std::regex_match(slurp(run.out + "zorpcot.csv"), output))
      << slurp(run.out + "zorpcot.csv");
  EXPECT_EQ(test::read_notice_log(run.notices),
            (std::vector<LoggedNotice>{{"information", "ZORPCOT 4.0",
                                        "NUEVO COT: 100000001\r\nCOD. INTEGRIDAD:\r\n" + code}}));
  EXPECT_FALSE(test::exists(run.out + "zorpcoterro.txt"));
}

TEST(SubmissionE2E, TestModePostsOverHttpToTheStandIn) {
  Binary run;
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {"--framing", "chunked"}, kPassword);
  test::InstallationValues installation;
  installation.test_host = sandbox.host();
  // Not the sandbox's address: a run that picked the wrong host for its mode would leave no POST
  // in the sandbox's log.
  installation.production_host = "127.0.0.1:1";

  const test::ProcessResult result = run.zorpcot(0, installation);

  expect_accepted_batch(run, result);
  // The log belongs to another process, so the test waits for the POST line before looking at its
  // counts.
  EXPECT_NE(sandbox.wait_for_log("POST").find("shipments=2 -> accepted=2"), std::string::npos)
      << sandbox.log();
  run.expect_password_nowhere(result, sandbox.log());
}

TEST(SubmissionE2E, ProductionModePostsOverVerifiedHttpsToTheStandIn) {
  Binary run;
  test::TestCa ca(run.dir.mkdir("ca"), "agency");
  test::TestCertificate certificate = ca.issue("server", {"localhost"}, {"127.0.0.1"});
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"),
                           {"--cert", certificate.cert_file, "--key", certificate.key_file},
                           kPassword);
  test::InstallationValues installation;
  installation.test_host = "127.0.0.1:1";
  // The name localhost is used so that verification compares it with the certificate's DNS name.
  installation.production_host = "localhost:" + std::to_string(sandbox.port());
  // The issuer was created moments ago, so the program can accept the certificate only through
  // this setting.
  installation.ca_file = ca.ca_file();

  const test::ProcessResult result = run.zorpcot(1, installation);

  expect_accepted_batch(run, result);
  EXPECT_NE(sandbox.wait_for_log("POST").find("shipments=2 -> accepted=2"), std::string::npos)
      << sandbox.log();
  run.expect_password_nowhere(result, sandbox.log());
}

// The server's certificate is checked by the program itself on every platform: an unknown
// issuer or another host's name ends the exchange before anything is sent.
TEST(SubmissionE2E, UnverifiedServersAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the server certificate's DNS names
    bool trusted_issuer;             // its issuer is the settings' ca_file
    std::string error;               // the error line up to the system's detail
  };
  // Each case breaks one check alone: the first has the right name from the wrong issuer, the
  // second the right issuer with the wrong name.
  const Case cases[] = {{"unknown issuer",
                         {"localhost"},
                         false,
                         "ERROR DE CONEXION: CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE ("},
                        {"other host",
                         {"cot.example.invalid"},
                         true,
                         "ERROR DE CONEXION: CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE ("}};
  for (const Case& c : cases) {
    Binary run;
    test::TestCa ca(run.dir.mkdir("ca"), "agency");
    test::TestCa stranger(run.dir.mkdir("stranger"), "stranger");
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"),
                             (c.trusted_issuer ? ca : stranger).issue("server", c.names, {}), {},
                             kPassword);
    test::InstallationValues installation;
    installation.production_host = sandbox.named_host();
    installation.ca_file = ca.ca_file();

    const test::ProcessResult result = run.zorpcot(1, installation);

    // A failed exchange still exits with 0, so the outcome has to be read from the files.
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string errors = slurp(run.out + "zorpcoterro.txt");
    // Searching backwards from position 0 can match only at the start, which leaves the detail
    // after the parenthesis unchecked.
    EXPECT_EQ(errors.rfind(c.error, 0), 0u) << c.what << ": " << errors;
    EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << c.what;
    EXPECT_FALSE(test::exists(run.out + "cotrespuesta.xml")) << c.what;
  }
}

TEST(SubmissionE2E, RefusedConnectionFailsTheRunWithoutAnAnswerFile) {
  Binary run;
  // Stays in scope until the test ends, so the port is held throughout the run.
  test::ReservedPort refusing;
  test::InstallationValues installation;
  installation.test_host = "127.0.0.1:" + std::to_string(refusing.port());

  const test::ProcessResult result = run.zorpcot(0, installation);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The connection error comes first, then the general failure, whose notice has an empty title.
  // The error file repeats both texts in that order.
  EXPECT_EQ(
      test::read_notice_log(run.notices),
      (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0", "ERROR DE CONEXION: ECONNREFUSED"},
                                 {"warning", "", "ERROR AL TRAMITAR EL COT"}}));
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
            "ERROR DE CONEXION: ECONNREFUSED\r\nERROR AL TRAMITAR EL COT\r\n");
  EXPECT_FALSE(test::exists(run.out + "cotrespuesta.xml"));
  EXPECT_FALSE(test::exists(run.out + "zorpcot.csv"));
  run.expect_password_nowhere(result, "");
}

}  // namespace
}  // namespace zorpcot
