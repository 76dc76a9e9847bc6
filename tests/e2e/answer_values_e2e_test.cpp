// What the built zorpcot records from answers that a real service would not give, sent by a
// scripted server on loopback: control characters in values, a "remito" cut off by the end of
// the answer, a blank error message.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/installation_file.h"
#include "support/loopback_server.h"
#include "support/process.h"
#include "support/results_file.h"
#include "support/scripted_service.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
const std::string kBatch =
    "<respuestaCOT><cuitEmpresa>20111111112</cuitEmpresa>"
    "<numeroComprobante>77</numeroComprobante><codigoIntegridad>XY</codigoIntegridad>";
const std::string kSuccess = "NUEVO COT: 77\r\nCOD. INTEGRIDAD:\r\nXY";

// A non-silent run of one shipment whose answer is the given body.
struct AnswerRun : test::BinaryRun {
  AnswerRun() {
    const test::ShipmentFiles files = test::shipment_files("1A", 1);
    dir.write("in/zorpcotcabe.csv", files.headers);
    dir.write("in/zorpcotarti.csv", files.items);
  }

  // The run against a server that sends the interim responses given, then the answer.
  test::ProcessResult zorpcot(const std::string& answer, const std::string& interim = "") {
    test::LoopbackServer server({.reply = {{interim + test::answer_reply(answer)}}});
    test::InstallationValues installation;
    installation.test_host = "127.0.0.1:" + std::to_string(server.port());
    install(installation);
    const test::ProcessResult result = run({"0,B,,,N," + in + "," + out + ",N"});
    EXPECT_TRUE(server.finish().accepted);
    return result;
  }

  // The temporary request file's path, as "ARCHIVO ENVIADO: " names it.
  std::string request_file() const {
    for (const auto& entry : std::filesystem::directory_iterator(system.local_path(tmp))) {
      return tmp + entry.path().filename().string();
    }
    return "<none>";
  }
};

// Control characters in answer values (here CR LF that would forge a second output line, and
// terminal escape sequences) are written as "?" to the result files and the notices.
TEST(AnswerValues, ControlCharactersAreReplacedWhereverValuesGo) {
  const std::string answer =
      kDeclaration +
      "<respuestaCOT><cuitEmpresa>20111111112</cuitEmpresa>"
      "<numeroComprobante>7\x1b[2J7</numeroComprobante>"
      "<codigoIntegridad>X\x07Y</codigoIntegridad>"
      "<remito><numeroUnico>U1\r\nNUEVO COT    ,FORGED,1,X</numeroUnico><procesado>SI</procesado>"
      "<cot>C\x1b]0;title\x07</cot></remito>"
      "<remito><numeroUnico>U2</numeroUnico><procesado>NO</procesado>"
      "<error><codigo>5\x1b[31m</codigo><descripcion>MAL\r\nREMITO\x1b[0m</descripcion></error>"
      "</remito></respuestaCOT>";
  AnswerRun run;
  run.environment["ZORPCOT_NOTICES"] = "console";

  const test::ProcessResult result = run.zorpcot(answer);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(slurp(run.out + "zorpcot.csv"),
            "NUEVO COT    ,U1??NUEVO COT    ,FORGED,1,X,7?[2J7,X?Y\r\n");
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "ERROR CODIGO: 5?[31m;MAL??REMITO?[0m;U2\r\n");
  std::string console =
      "[warning] ZORPCOT 4.0\nERROR CODIGO: 5?[31m;MAL??REMITO?[0m;U2\n\n"
      "[information] ZORPCOT 4.0\nNUEVO COT: 7?[2J7\nCOD. INTEGRIDAD:\nX?Y\n\n";
  // The Windows console's text mode writes every line feed as CR LF.
  if (run.system.windows()) console = std::regex_replace(console, std::regex("\n"), "\r\n");
  EXPECT_EQ(result.err, console);
}

// A "remito" that the end of the answer cuts open is not an accepted shipment: it gives an
// error line. Complete ones keep their meaning.
TEST(AnswerValues, RemitoCutOffByTheEndOfTheAnswerIsNotAccepted) {
  const std::string cut = "<remito><numeroUnico>U2</numeroUnico><procesado>NO";
  const std::string incomplete = "REMITO INCOMPLETO EN LA RESPUESTA;U2";
  struct Case {
    const char* name;
    std::string answer;
    std::string output;
    std::string errors;
    std::vector<LoggedNotice> notices;
  };
  const Case cases[] = {
      {"after an accepted one",
       kDeclaration + kBatch +
           "<remito><numeroUnico>U1</numeroUnico><procesado>SI</procesado><cot>C1</cot></remito>" +
           cut,
       "NUEVO COT    ,U1,77,XY\r\n",
       incomplete + "\r\n",
       {{"warning", "ZORPCOT 4.0", incomplete}, {"information", "ZORPCOT 4.0", kSuccess}}},
      {"the only one",
       kDeclaration + kBatch + cut,
       "<missing>",
       incomplete + "\r\nERROR AL TRAMITAR EL COT\r\n",
       {{"warning", "ZORPCOT 4.0", incomplete}, {"warning", "", "ERROR AL TRAMITAR EL COT"}}},
      {"cut after SI",
       kDeclaration + kBatch + cut.substr(0, cut.size() - 2) + "SI</procesado>",
       "<missing>",
       incomplete + "\r\nERROR AL TRAMITAR EL COT\r\n",
       {{"warning", "ZORPCOT 4.0", incomplete}, {"warning", "", "ERROR AL TRAMITAR EL COT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerRun run;
    const test::ProcessResult result = run.zorpcot(c.answer);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(slurp(run.out + "zorpcot.csv"), c.output);
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), c.errors);
    EXPECT_EQ(test::read_notice_log(run.notices), c.notices);
  }
}

// An error answer whose "mensajeError" is there but blank reports the fixed message.
TEST(AnswerValues, BlankErrorMessageReportsTheFixedOne) {
  struct Case {
    const char* name;
    std::string element;
    std::string message;
  };
  const Case cases[] = {
      {"blank", "<mensajeError>  \r\n\t</mensajeError>", "ERROR INDEFINIDO, REVISE EL XML..."},
      {"empty", "<mensajeError/>", "ERROR INDEFINIDO, REVISE EL XML..."},
      {"given", "<mensajeError> CUIT NO AUTORIZADO </mensajeError>", "CUIT NO AUTORIZADO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerRun run;
    const test::ProcessResult result =
        run.zorpcot(kDeclaration + "<respuestaError>" + c.element + "</respuestaError>");
    const std::string sent = "ARCHIVO ENVIADO: " + run.request_file();
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
              c.message + "\r\n" + sent + "\r\nERROR AL TRAMITAR EL COT\r\n");
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0", c.message},
                                         {"information", "", sent},
                                         {"warning", "", "ERROR AL TRAMITAR EL COT"}}));
  }
}

// Interim responses before the service's answer ("100 Continue", "103 Early Hints" with a
// header) are skipped: the answer is recorded as the one that came, and no line says HTTP 100.
TEST(AnswerValues, InterimResponsesBeforeTheAnswerAreSkipped) {
  const std::string answer =
      kDeclaration + kBatch +
      "<remito><numeroUnico>U1</numeroUnico><procesado>SI</procesado><cot>C1</cot></remito>"
      "</respuestaCOT>";
  struct Case {
    const char* name;
    std::string interim;
  };
  const Case cases[] = {
      {"100 Continue", "HTTP/1.1 100 Continue\r\n\r\n"},
      {"100 and 103",
       "HTTP/1.1 100 Continue\r\n\r\n"
       "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerRun run;
    const test::ProcessResult result = run.zorpcot(answer, c.interim);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(slurp(run.out + "cotrespuesta.xml"), answer + "\r\n");
    EXPECT_EQ(slurp(run.out + "zorpcot.csv"), "NUEVO COT    ,U1,77,XY\r\n");
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<LoggedNotice>{{"information", "ZORPCOT 4.0", kSuccess}}));
    const std::vector<std::string> results = test::results_lines(run.out + "zorpcot.jsonl");
    ASSERT_FALSE(results.empty());
    EXPECT_NE(results.back().find("\"outcome\":\"submitted\""), std::string::npos)
        << results.back();
    EXPECT_NE(results.back().find("\"error_lines\":[]"), std::string::npos) << results.back();
  }
}

}  // namespace
}  // namespace zorpcot
