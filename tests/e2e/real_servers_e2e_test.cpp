// The built zorpcot against real server software started on loopback: nginx from Debian as
// the HTTPS front of the built cot-sandbox with response buffering off, sending only its leaf
// certificate, and as the source of error pages; and the stand-in itself answering late in
// small chunks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/loopback_port.h"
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

// A batch of two shipments, R001 and R002; the stand-in (with these options) grants the first
// and answers the second as already processed (code 17).
const std::vector<std::string> kSecondReprocessed = {"--reprocess", "R002"};

struct Binary : test::BinaryRun {
  Binary() {
    const test::ShipmentFiles batch = test::shipment_files("R", 2);
    dir.write("in/zorpcotcabe.csv", batch.headers);
    dir.write("in/zorpcotarti.csv", batch.items);
  }

  // A silent run in the mode against the host.
  test::ProcessResult zorpcot(int mode, const std::string& host, const std::string& ca_file = "") {
    test::InstallationValues installation;
    (mode == 0 ? installation.test_host : installation.production_host) = host;
    installation.ca_file = ca_file;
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
        "NUEVO COT    ,R0010001[0-9]{8},100000001,[0-9A-Z]{8}\r\n"
        "REPROCESO COT,R0020001[0-9]{8},100000001,[0-9A-Z]{8}\r\n");
    EXPECT_TRUE(std::regex_match(slurp(out + "zorpcot.csv"), output)) << slurp(out + "zorpcot.csv");
    EXPECT_FALSE(test::exists(out + "zorpcoterro.txt")) << slurp(out + "zorpcoterro.txt");
  }

  // The error file begins with the line.
  void expect_first_error(const test::ProcessResult& result, const std::string& line) const {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string errors = slurp(out + "zorpcoterro.txt");
    EXPECT_EQ(errors.rfind(line, 0), 0u) << errors;
    EXPECT_TRUE(errors.ends_with("\r\nERROR AL TRAMITAR EL COT\r\n")) << errors;
    EXPECT_FALSE(test::exists(out + "zorpcot.csv"));
  }
};

// The directives of a server with the certificate that passes requests on to the host.
std::string front_of(const std::string& host, const test::TestCertificate& certificate,
                     const std::string& more = "") {
  return "ssl_certificate " + certificate.cert_file + "; ssl_certificate_key " +
         certificate.key_file + "; location / { proxy_pass http://" + host + "; " + more + "}";
}

TEST(RealServers, LateChunkedAnswerSplitInsideTheCotNumberIsRecordedWhole) {
  Binary run;
  // Chunks of 7 bytes: a chunk boundary falls inside the nine digits of numeroComprobante.
  std::vector<std::string> options = {"--framing", "chunked",    "--chunk-size",
                                      "7",         "--delay-ms", kLateMs};
  options.insert(options.end(), kSecondReprocessed.begin(), kSecondReprocessed.end());
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), options, kPassword);

  run.expect_granted_and_reprocessed(run.zorpcot(0, sandbox.host()));
}

TEST(RealServers, NginxHttpsFrontWithoutBufferingBeforeALateService) {
  Binary run;
  test::TestCa ca(run.dir.mkdir("ca"), "agency");
  // The stand-in ends its answer by closing; nginx passes it on in chunks as it comes.
  std::vector<std::string> options = {"--framing", "close", "--delay-ms", kLateMs};
  options.insert(options.end(), kSecondReprocessed.begin(), kSecondReprocessed.end());
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), options, kPassword);
  test::Nginx nginx(
      run.dir.mkdir("nginx"),
      {{front_of(sandbox.host(), ca.issue("front", {"localhost"}, {}), "proxy_buffering off; "),
        true}});

  run.expect_granted_and_reprocessed(
      run.zorpcot(1, "localhost:" + std::to_string(nginx.port(0)), ca.ca_file()));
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
  test::CotSandbox sandbox(front_dir.mkdir("sandbox"), kSecondReprocessed, kPassword);
  using Validity = test::TestCa::Validity;
  test::Nginx nginx(
      front_dir.mkdir("nginx"),
      {{front_of(sandbox.host(), intermediate.issue("right", {"localhost"}, {})), true},
       {front_of(sandbox.host(), intermediate.issue("other-name", {"other.example"}, {})), true},
       {front_of(sandbox.host(),
                 intermediate.issue("expired", {"localhost"}, {}, Validity::expired)),
        true}});
  const std::string refusals[] = {"", "CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE (",
                                  "CERTIFICADO DEL SERVIDOR VENCIDO ("};
  for (std::size_t i = 0; i < 3; ++i) {
    Binary run;
    const test::ProcessResult result =
        run.zorpcot(1, "localhost:" + std::to_string(nginx.port(i)), ca_file);
    if (refusals[i].empty()) {
      run.expect_granted_and_reprocessed(result);
    } else {
      run.expect_first_error(result, "ERROR DE CONEXION: " + refusals[i]);
      EXPECT_FALSE(test::exists(run.out + "cotrespuesta.xml"));
    }
  }
  EXPECT_EQ(sandbox.log().find("shipments=2 -> accepted=1"),
            sandbox.log().rfind("shipments=2 -> accepted=1"))
      << "only the first run reached the service: " << sandbox.log();
}

TEST(RealServers, NginxErrorPagesNameTheirStatusInTheErrorFile) {
  test::TempDir nginx_dir;
  test::ReservedPort service_down;
  const std::string upstream = "http://127.0.0.1:" + std::to_string(service_down.port());
  test::Nginx nginx(nginx_dir.path(),
                    {{"location / { proxy_pass " + upstream + "; }"},
                     {"client_max_body_size 100; location / { proxy_pass " + upstream + "; }"},
                     {"location / { return 301 https://127.0.0.1/; }"}});
  const std::string statuses[] = {"502 Bad Gateway", "413 Request Entity Too Large",
                                  "301 Moved Permanently"};
  for (std::size_t i = 0; i < 3; ++i) {
    Binary run;

    const test::ProcessResult result = run.zorpcot(0, "127.0.0.1:" + std::to_string(nginx.port(i)));

    EXPECT_NE(slurp(run.out + "cotrespuesta.xml").find("<h1>" + statuses[i] + "</h1>"),
              std::string::npos)
        << slurp(run.out + "cotrespuesta.xml");
    run.expect_first_error(result, "RESPUESTA DEL SERVICIO: HTTP " + statuses[i] +
                                       "\r\nERROR INDEFINIDO, REVISE EL XML...\r\n"
                                       "ARCHIVO ENVIADO: ");
  }
}

}  // namespace
}  // namespace zorpcot
