// The submission against the built cot-sandbox, the local stand-in of the agency's service:
// over HTTP in each reply framing and over HTTPS, with the stand-in's accepted, rejected and
// reprocessed shipments and its error answers; and the stand-in's own command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/answer_outcome.h"
#include "cot/answer.h"
#include "cot/result_lines.h"
#include "cot/service_exchange.h"
#include "support/cot_sandbox.h"
#include "support/process.h"
#include "support/service_run.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::CotSandbox;
using test::ServiceRun;
using test::slurp;

// Both this password and the wrong one in the refusal test contain "clave", so a single search of
// the log for that word covers either.
const std::string kPassword = "clave 2-x";

// The loop numbers its fillers F5 to F43 by position, so with four fields before them and one
// after, the record has 44 fields, ended by CR LF.
std::string shipment(const std::string& unique) {
  std::string record = "02|20230809|" + unique + "|20230809";
  for (int position = 5; position <= 43; ++position) record += "|F" + std::to_string(position);
  return record + "|150050\r\n";
}

// The trailer's count comes from the list itself, so the file agrees with itself: three uniques
// give three 02 and 03 pairs and "04|3". Cases that need a wrong or absent trailer write their
// lines by hand.
std::string request_file(const std::vector<std::string>& uniques) {
  std::string file = "01|20111111112\r\n";
  for (const std::string& unique : uniques)
    file += shipment(unique) + "03|P1|1|250|C1|D|kg|250\r\n";
  return file + "04|" + std::to_string(uniques.size()) + "\r\n";
}

// The text of the first element of that name in the answer, or "<absent>".
std::string element_text(const std::string& xml, const std::string& name) {
  // Only a bare start tag matches; an element written with attributes counts as absent.
  std::size_t start = xml.find("<" + name + ">");
  if (start == std::string::npos) return "<absent>";
  start += name.size() + 2;
  // Without a closing tag, find gives npos and substr clamps the length, so the rest of the answer
  // is returned.
  return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

class ServiceSandbox : public ::testing::Test {
 protected:
  // A run posting the request file to the stand-in over HTTP.
  std::unique_ptr<ServiceRun> run_against(const CotSandbox& sandbox,
                                          const std::string& password = kPassword) {
    // Each run gets a new folder, so no run can read files left by an earlier one. The unique_ptr
    // keeps the folder's address stable when the vector grows, and the fixture keeps the folder
    // until the test ends.
    runs.push_back(std::make_unique<test::TempDir>());
    const test::TempDir& run_dir = *runs.back();
    auto service = std::make_unique<ServiceRun>(run_dir, password);
    service->request_path =
        run_dir.write("TB_20111111112_10_20230809_736001.TXT",
                      request_file({"091R000100736001", "091R000251236001", "091R000300412002"}));
    // This host serves the runs that leave the mode as it is; the HTTPS test switches to
    // production mode and sets production_host instead.
    service->installation.test_host = sandbox.host();
    return service;
  }

  test::TempDir dir;
  std::vector<std::unique_ptr<test::TempDir>> runs;  // one folder for each run's files
};

TEST_F(ServiceSandbox, AnswersEachShipmentInEveryReplyFraming) {
  for (const char* framing : {"length", "chunked", "close"}) {
    CotSandbox sandbox(dir.path(),
                       {"--framing", framing, "--reject", "091R000251236001:5:TEXTO A", "--reject",
                        "091R000251236001:12:TEXTO B", "--reprocess", "091R000300412002"},
                       kPassword);
    auto service = run_against(sandbox);

    const std::optional<std::string> answer = service->exchange();
    ASSERT_TRUE(answer) << framing;

    const std::string& xml = *answer;
    EXPECT_EQ(slurp(service->settings.answer_file), xml + "\r\n") << framing;
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << framing;
    // 17 is the 15 characters of the closing tag plus CR LF. The answer thus ends in a line end of
    // its own, and the answer file adds a second one after it.
    EXPECT_EQ(xml.substr(xml.size() - 17), "</respuestaCOT>\r\n") << framing;
    EXPECT_EQ(element_text(xml, "cuitEmpresa"), "20111111112") << framing;
    EXPECT_EQ(element_text(xml, "numeroComprobante"), "100000001") << framing;
    // The code is taken from the answer because only its length is fixed here; the output lines
    // below must repeat it.
    const std::string code = element_text(xml, "codigoIntegridad");
    EXPECT_EQ(code.size(), 8u) << framing;

    // The answer reads as the service's answer does.
    const AnswerOutcome outcome = interpret_answer(xml);
    // This call has to come before the checks below, since it writes the output and error files
    // they read.
    ASSERT_TRUE(record_outcome(outcome, service->request_path, service->report)) << framing;
    EXPECT_EQ(slurp(service->settings.output_file),
              "NUEVO COT    ,091R000100736001,100000001," + code + "\r\n" +
                  "REPROCESO COT,091R000300412002,100000001," + code + "\r\n")
        << framing;
    // One rejected shipment gives a line for each of its errors, in the order of the options.
    EXPECT_EQ(slurp(service->settings.error_file),
              "ERROR CODIGO: 5;TEXTO A;091R000251236001\r\n"
              "ERROR CODIGO: 12;TEXTO B;091R000251236001\r\n")
        << framing;
    // The rejected shipment drops out, so index 1 is the third shipment of the request. Both
    // expected values are the four digits after "091R" followed by the receipt number padded to
    // twelve: 0001 and 000100000001.
    const std::vector<GrantedCot> granted = granted_cots(outcome);
    ASSERT_EQ(granted.size(), 2u) << framing;
    EXPECT_EQ(granted[0].cot, "0001000100000001") << framing;
    EXPECT_EQ(granted[1].cot, "0003000100000001") << framing;
    EXPECT_EQ(sandbox.wait_for_log("POST"),
              "POST /TransporteBienes/SeguridadCliente/presentarRemitos.do user=20111111112 "
              "file=TB_20111111112_10_20230809_736001.TXT shipments=3 -> accepted=1 rejected=1 "
              "reprocessed=1")
        << framing;
  }
}

TEST_F(ServiceSandbox, RefusesBadCredentialsAndUnreadableFilesWithAnErrorAnswer) {
  struct Case {
    const char* what;
    std::string password;
    std::string user;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"wrong password", "clave 2-y", "20111111112", request_file({"091R000100736001"}),
       "USUARIO O CLAVE INCORRECTOS"},
      {"unknown user", kPassword, "20999999990", request_file({"091R000100736001"}),
       "CUIT NO AUTORIZADO"},
      {"no trailer", kPassword, "20111111112", "01|20111111112\r\n" + shipment("091R1"),
       "FALTA EL REGISTRO 04"},
      {"wrong count", kPassword, "20111111112",
       "01|20111111112\r\n" + shipment("091R1") + "04|2\r\n",
       "CANTIDAD DE REMITOS INCORRECTA EN LA LINEA 3"},
      {"short shipment record", kPassword, "20111111112",
       "01|20111111112\r\n02|20230809|091R1\r\n04|1\r\n", "REGISTRO 02 INVALIDO EN LA LINEA 2"},
      {"empty file", kPassword, "20111111112", "", "ARCHIVO VACIO"},
  };
  for (const Case& c : cases) {
    CotSandbox sandbox(dir.path(), {"--user", c.user}, kPassword);
    auto service = run_against(sandbox, c.password);
    // Replaces the well-formed file that run_against has set up.
    service->request_path = dir.write("TB_case.TXT", c.file);

    const std::optional<std::string> answer = service->exchange();
    // A refusal still arrives as an answer, so the exchange succeeds and only the content tells
    // the error.
    ASSERT_TRUE(answer) << c.what;

    EXPECT_EQ(element_text(*answer, "mensajeError"), c.message) << c.what;
    EXPECT_EQ(element_text(*answer, "cuitEmpresa"), "<absent>") << c.what;
    const std::string log = sandbox.wait_for_log("POST");
    EXPECT_NE(log.find("-> error: " + c.message), std::string::npos) << c.what << ": " << log;
    // The search is case-sensitive, so the "CLAVE" in the error message does not trip it.
    EXPECT_EQ(sandbox.log().find("clave"), std::string::npos) << c.what;
  }
}

TEST_F(ServiceSandbox, ServesHttpsWithTheGivenCertificate) {
  test::TestCa ca(dir.path(), "agency");
  test::TestCa stranger(dir.path(), "stranger");
  // The certificate names the host both as a DNS name and as an IP address, because the loop below
  // connects by each.
  test::TestCertificate good = ca.issue("server", {"localhost"}, {"127.0.0.1"});
  CotSandbox sandbox(dir.path(), {"--cert", good.cert_file, "--key", good.key_file}, kPassword);
  for (const std::string host : {"localhost", "127.0.0.1"}) {
    auto service = run_against(sandbox);
    service->settings.mode = ServiceMode::production;
    service->installation.production_host = host + ":" + std::to_string(sandbox.port());
    service->installation.ca_file = ca.ca_file();
    const std::optional<std::string> answer = service->exchange();
    ASSERT_TRUE(answer) << host;
    EXPECT_EQ(element_text(*answer, "cuitEmpresa"), "20111111112") << host;
  }

  auto refused = run_against(sandbox);
  refused->settings.mode = ServiceMode::production;
  refused->installation.production_host = "localhost:" + std::to_string(sandbox.port());
  refused->installation.ca_file = stranger.ca_file();
  EXPECT_FALSE(refused->exchange());
  EXPECT_EQ(slurp(refused->settings.error_file),
            "ERROR DE CONEXION: CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE (unable to get "
            "local issuer certificate)\r\n");
  // Waiting for the failure line first makes sure that the log read next is complete enough to
  // count.
  EXPECT_NE(sandbox.wait_for_log("TLS handshake failed"), "");
  const std::string log = sandbox.log();
  EXPECT_EQ(log.find("numeroComprobante"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;  // two requests, one failure
}

TEST_F(ServiceSandbox, CommandLineTakesThePasswordOnlyFromEnvironmentOrFile) {
  // Only the first line is the password, without its CR LF: the run below is accepted with "from
  // file".
  const std::string password_file = dir.write("password", "from file\r\nsecond line\n");
  {
    CotSandbox sandbox(dir.path(), {"--password-file", password_file, "--once"}, "");
    auto service = run_against(sandbox, "from file");
    const std::optional<std::string> answer = service->exchange();
    ASSERT_TRUE(answer);
    EXPECT_EQ(element_text(*answer, "cuitEmpresa"), "20111111112");
  }
  const std::map<std::string, std::string> no_password;
  test::ProcessResult missing = test::run_process(COT_SANDBOX_BINARY, {}, dir.path(), no_password);
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.err,
            "cot-sandbox: no password: set COT_SANDBOX_PASSWORD or give --password-file\n");
  // No password is given in this run either, so the message also shows that an unknown option is
  // reported ahead of a missing password.
  test::ProcessResult argument =
      test::run_process(COT_SANDBOX_BINARY, {"--password", "x"}, dir.path(), no_password);
  EXPECT_EQ(argument.exit_status, 2);
  EXPECT_EQ(argument.err, "cot-sandbox: unknown option --password (see --help)\n");
  test::ProcessResult help =
      test::run_process(COT_SANDBOX_BINARY, {"--help"}, dir.path(), no_password);
  EXPECT_EQ(help.exit_status, 0);
  for (const char* option :
       {"--port", "--port-file", "--cert", "--key", "--user", "--password-file",
        "COT_SANDBOX_PASSWORD", "--reject", "--reprocess", "--framing", "--once"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST_F(ServiceSandbox, OnceEndsAfterOneAnswerAndPortFileNamesThePort) {
  const std::string port_file = dir.file("port");
  test::BackgroundProcess process(COT_SANDBOX_BINARY, {"--once", "--port-file", port_file},
                                  {{"COT_SANDBOX_PASSWORD", kPassword}}, dir.path());
  const std::string listening = process.wait_for_line("listening ");
  ASSERT_NE(listening, "") << process.errors();
  const std::string port = slurp(port_file);
  // The port file ends with one line-end character, which is cut off before comparing.
  EXPECT_EQ(listening, "listening 127.0.0.1:" + port.substr(0, port.size() - 1) + " http");

  ServiceRun service(dir, kPassword);
  service.request_path = dir.write("TB_one.TXT", request_file({"091R1"}));
  service.installation.test_host = "127.0.0.1:" + port.substr(0, port.size() - 1);
  ASSERT_TRUE(service.exchange());
  // Nothing stops the process from here; it has to end by itself after the one answer.
  EXPECT_EQ(process.wait_for_exit(), 0);
}

}  // namespace
}  // namespace zorpcot
