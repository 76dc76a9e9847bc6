// The built zorpcot against real server software started on loopback: nginx from Debian as
// the HTTPS front of the built cot-sandbox with response buffering off and as the source of
// error pages, and the stand-in itself answering late in small chunks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/loopback_server.h"
#include "support/process.h"
#include "support/server_software.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::slurp;

const std::string kPassword = "front-Secret 5";
// Later than the 5000 ms that bound every other wait of the exchange.
const std::string kLateMs = "6500";

// A batch of two shipments; the stand-in grants the first and answers the second as already
// processed (code 17).
struct Binary : test::BinaryRun {
  Binary() {
    dir.write("in/zorpcotcabe.csv",
              test::header_line("091R", "A1") + test::header_line("092R", "A2"));
    dir.write("in/zorpcotarti.csv",
              "A1,P001,1,1200.50,KG,HARINA,kg,1\r\nA2,P010,1,820,U,VARIOS,u,3\r\n");
  }

  test::ProcessResult zorpcot(int mode, const test::InstallationValues& installation) {
    install(installation);
    return run({std::to_string(mode) + ",B,," + kPassword + ",S," + in + "," + out + ",N"});
  }

  // The granted COT and the reprocessed one are recorded whole, and the answer file holds only
  // the answer's body.
  void expect_granted_and_reprocessed(const test::ProcessResult& result) const {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string answer = slurp(out + "cotrespuesta.xml");
    EXPECT_EQ(answer.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<respuestaCOT>\r\n"
                           "<cuitEmpresa>20111111112</cuitEmpresa>\r\n"
                           "<numeroComprobante>100000001</numeroComprobante>\r\n"
                           "<codigoIntegridad>",
                           0),
              0u)
        << answer;
    EXPECT_TRUE(answer.ends_with("</remitos>\r\n</respuestaCOT>\r\n\r\n")) << answer;
    const std::regex output(
        "NUEVO COT    ,091R0001[0-9]{8},100000001,[0-9A-Z]{8}\r\n"
        "REPROCESO COT,092R0001[0-9]{8},100000001,[0-9A-Z]{8}\r\n");
    EXPECT_TRUE(std::regex_match(slurp(out + "zorpcot.csv"), output)) << slurp(out + "zorpcot.csv");
    EXPECT_FALSE(test::exists(out + "zorpcoterro.txt")) << slurp(out + "zorpcoterro.txt");
  }
};

TEST(RealServers, LateChunkedAnswerSplitInsideTheCotNumberIsRecordedWhole) {
  Binary run;
  // Chunks of 7 bytes: a chunk boundary falls inside the nine digits of numeroComprobante.
  test::CotSandbox sandbox(
      run.dir.mkdir("sandbox"),
      {"--framing", "chunked", "--chunk-size", "7", "--delay-ms", kLateMs, "--reprocess", "092R"},
      kPassword);
  test::InstallationValues installation;
  installation.test_host = sandbox.host();

  run.expect_granted_and_reprocessed(run.zorpcot(0, installation));
}

TEST(RealServers, NginxHttpsFrontWithoutBufferingBeforeALateService) {
  Binary run;
  test::TestCa ca(run.dir.mkdir("ca"), "agency");
  const test::TestCertificate certificate = ca.issue("front", {"localhost"}, {"127.0.0.1"});
  // The stand-in ends its answer by closing; nginx passes it on in chunks as it comes.
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"),
                           {"--framing", "close", "--delay-ms", kLateMs, "--reprocess", "092R"},
                           kPassword);
  const int port = test::free_loopback_port();
  test::Nginx nginx(run.dir.mkdir("nginx"),
                    "server {\n  listen 127.0.0.1:" + std::to_string(port) +
                        " ssl;\n  ssl_certificate " + certificate.cert_file +
                        ";\n  ssl_certificate_key " + certificate.key_file +
                        ";\n  location / {\n    proxy_pass http://" + sandbox.host() +
                        ";\n    proxy_buffering off;\n  }\n}\n",
                    {port});
  test::InstallationValues installation;
  installation.production_host = "localhost:" + std::to_string(port);
  installation.ca_file = ca.ca_file();

  run.expect_granted_and_reprocessed(run.zorpcot(1, installation));
  EXPECT_NE(sandbox.wait_for_log("POST").find("shipments=2 -> accepted=1"), std::string::npos)
      << sandbox.log();
}

// nginx sends only its leaf certificate; ca_file holds the intermediate that issued it and
// the root. The intermediate completes the chain; a wrong name or an expired leaf is refused.
TEST(RealServers, IntermediateInTheCaFileCompletesTheChainOfALeafOnlyServer) {
  test::TempDir front_dir;
  test::TestCa root(front_dir.mkdir("root"), "agency-root");
  test::TestCa intermediate(front_dir.mkdir("intermediate"), "agency-issuing", &root);
  const std::string ca_file =
      front_dir.write("ca.pem", slurp(intermediate.ca_file()) + slurp(root.ca_file()));
  using Validity = test::TestCa::Validity;
  const test::TestCertificate leaves[] = {
      intermediate.issue("right", {"localhost"}, {}),
      intermediate.issue("other-name", {"other.example"}, {}),
      intermediate.issue("expired", {"localhost"}, {}, Validity::expired)};
  test::CotSandbox sandbox(front_dir.mkdir("sandbox"), {"--reprocess", "092R"}, kPassword);
  const int ports[] = {test::free_loopback_port(), test::free_loopback_port(),
                       test::free_loopback_port()};
  std::string configuration;
  for (int i = 0; i < 3; ++i) {
    configuration += "server {\n  listen 127.0.0.1:" + std::to_string(ports[i]) +
                     " ssl;\n  ssl_certificate " + leaves[i].cert_file +
                     ";\n  ssl_certificate_key " + leaves[i].key_file +
                     ";\n  location / { proxy_pass http://" + sandbox.host() + "; }\n}\n";
  }
  test::Nginx nginx(front_dir.mkdir("nginx"), configuration, {ports[0], ports[1], ports[2]});
  const std::string refusals[] = {"", "CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE (",
                                  "CERTIFICADO DEL SERVIDOR VENCIDO ("};
  for (int i = 0; i < 3; ++i) {
    Binary run;
    test::InstallationValues installation;
    installation.production_host = "localhost:" + std::to_string(ports[i]);
    installation.ca_file = ca_file;

    const test::ProcessResult result = run.zorpcot(1, installation);

    if (refusals[i].empty()) {
      run.expect_granted_and_reprocessed(result);
      continue;
    }
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string errors = slurp(run.out + "zorpcoterro.txt");
    EXPECT_EQ(errors.rfind("ERROR DE CONEXION: " + refusals[i], 0), 0u) << errors;
    EXPECT_FALSE(test::exists(run.out + "cotrespuesta.xml"));
  }
  EXPECT_EQ(sandbox.log().find("shipments=2 -> accepted=1"),
            sandbox.log().rfind("shipments=2 -> accepted=1"))
      << "only the first run reached the service: " << sandbox.log();
}

TEST(RealServers, NginxErrorPagesNameTheirStatusInTheErrorFile) {
  test::TempDir nginx_dir;
  test::RefusingPort service_down;
  const int ports[] = {test::free_loopback_port(), test::free_loopback_port(),
                       test::free_loopback_port()};
  const std::string upstream = "http://127.0.0.1:" + std::to_string(service_down.port());
  const std::string servers[] = {
      "location / { proxy_pass " + upstream + "; }",
      "client_max_body_size 100; location / { proxy_pass " + upstream + "; }",
      "location / { return 301 https://127.0.0.1/; }"};
  std::string configuration;
  for (int i = 0; i < 3; ++i) {
    configuration +=
        "server {\n  listen 127.0.0.1:" + std::to_string(ports[i]) + ";\n  " + servers[i] + "\n}\n";
  }
  test::Nginx nginx(nginx_dir.path(), configuration, {ports[0], ports[1], ports[2]});
  const std::string statuses[] = {"502 Bad Gateway", "413 Request Entity Too Large",
                                  "301 Moved Permanently"};
  for (int i = 0; i < 3; ++i) {
    Binary run;
    test::InstallationValues installation;
    installation.test_host = "127.0.0.1:" + std::to_string(ports[i]);

    const test::ProcessResult result = run.zorpcot(0, installation);

    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(slurp(run.out + "cotrespuesta.xml").find("<h1>" + statuses[i] + "</h1>"),
              std::string::npos)
        << slurp(run.out + "cotrespuesta.xml");
    const std::string errors = slurp(run.out + "zorpcoterro.txt");
    EXPECT_EQ(errors.rfind("RESPUESTA DEL SERVICIO: HTTP " + statuses[i] +
                               "\r\nERROR INDEFINIDO, REVISE EL XML...\r\nARCHIVO ENVIADO: ",
                           0),
              0u)
        << errors;
    EXPECT_TRUE(errors.ends_with("\r\nERROR AL TRAMITAR EL COT\r\n")) << errors;
    EXPECT_FALSE(test::exists(run.out + "zorpcot.csv"));
  }
}

}  // namespace
}  // namespace zorpcot
