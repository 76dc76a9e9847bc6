// The results file of the built zorpcot, zorpcot.jsonl: a line per shipment of the batch, then
// the run's line, each compared whole and checked against the schema in docs/; and the exit
// status of each outcome with ZORPCOT_EXIT_STATUS=outcome, 0 for every one without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/loopback_port.h"
#include "support/process.h"
#include "support/receipt_run.h"
#include "support/results_file.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;

const std::string kPassword = "results-file 3";
constexpr int kShipments = 5;

// The text as a JSON string holds it (paths and fixed texts hold no quote or control
// character).
std::string json_escaped(std::string text) {
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
    text.insert(at, 1, '\\');
  }
  return text;
}

// A silent run without receipt of five shipments, 1A001 to 1A005 (document number "0" as
// written, recipient "DESTINATARIO K00n   CALLE 1").
struct ResultsRun : test::BinaryRun {
  ResultsRun() {
    const test::ShipmentFiles files = test::shipment_files("1A", kShipments);
    dir.write("in/zorpcotcabe.csv", files.headers);
    dir.write("in/zorpcotarti.csv", files.items);
  }

  test::ProcessResult zorpcot(const std::string& host, const std::string& jurisdiction = "B") {
    test::InstallationValues installation;
    installation.test_host = host;
    install(installation);
    return run({"0," + jurisdiction + ",," + kPassword + ",S," + in + "," + out + ",N"});
  }

  std::string results() const { return out + "zorpcot.jsonl"; }

  // The document number each shipment was sent with: the end of its record 02's unique number.
  std::vector<std::string> sent_numbers() const {
    std::vector<std::string> numbers;
    const std::string copy = slurp(out + "cotpedido.txt");
    for (std::size_t at = copy.find("\r\n02|"); at != std::string::npos;
         at = copy.find("\r\n02|", at + 1)) {
      const std::size_t end = copy.find('|', copy.find('|', at + 5) + 1);
      numbers.push_back(copy.substr(end - 8, 8));
    }
    return numbers;
  }

  // The temporary request file's name (a failed run keeps it).
  std::string request_name() const {
    for (const auto& entry : std::filesystem::directory_iterator(system.local_path(tmp))) {
      return entry.path().filename().string();
    }
    return "<none>";
  }

  std::string answer_value(const std::string& name) const {
    const std::string answer = slurp(out + "cotrespuesta.xml");
    const std::size_t from = answer.find("<" + name + ">") + name.size() + 2;
    return answer.substr(from, answer.find('<', from) - from);
  }
};

// The expected line of shipment n (from 1), sent with the document number.
struct ShipmentLine {
  int n;
  std::string sent;
  std::string outcome;
  std::string cot;
  std::string batch_cot;
  std::string integrity_code;
  std::string errors;  // the JSON array

  std::string text() const {
    const std::string place = "00" + std::to_string(n);
    return "{\"record\":\"shipment\",\"line\":" + std::to_string(n) +
           ",\"document_number\":\"0\",\"document_number_sent\":\"" + sent +
           "\",\"unique_number\":\"1A" + place + "0001" + sent +
           "\",\"recipient\":\"DESTINATARIO K" + place + "   CALLE 1\",\"outcome\":\"" + outcome +
           "\",\"cot\":\"" + cot + "\",\"batch_cot\":\"" + batch_cot + "\",\"integrity_code\":\"" +
           integrity_code + "\",\"errors\":" + errors + "}\n";
  }
};

// The expected run line of a test-mode run of the jurisdiction, its times left out; receipt:
// the receipt's JSON object; page: the receipt page's.
std::string run_line(const std::string& outcome, const std::string& request_file,
                     const std::string& counts, const std::vector<std::string>& error_lines,
                     const std::string& receipt = R"({"state":"not_asked"})",
                     const std::string& page = "null", const std::string& jurisdiction = "B") {
  std::string errors;
  for (const std::string& line : error_lines) {
    errors += (errors.empty() ? "\"" : ",\"") + json_escaped(line) + "\"";
  }
  int shipments = 0;
  for (const char c : counts) shipments += c - '0';
  return "{\"record\":\"run\",\"outcome\":\"" + outcome + "\",\"jurisdiction\":\"" + jurisdiction +
         "\",\"mode\":\"test\",\"request_file\":\"" + request_file +
         "\",\"started\":\"T\",\"ended\":\"T\",\"shipments\":" + std::to_string(shipments) +
         ",\"counts\":{\"accepted\":" + counts.substr(0, 1) +
         ",\"reprocessed\":" + counts.substr(1, 1) + ",\"rejected\":" + counts.substr(2, 1) +
         ",\"incomplete\":" + counts.substr(3, 1) + ",\"not_in_answer\":" + counts.substr(4, 1) +
         "},\"receipt\":" + receipt + ",\"receipt_page\":" + page + ",\"error_lines\":[" + errors +
         "]}\n";
}

// One shipment of each verdict; the COTs the answer gives are 16 characters long and come
// through whole.
TEST(ResultsFile, EveryShipmentHasItsExactLine) {
  ResultsRun run;
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"),
                           {"--reject", "1A002:5:SIN STOCK", "--reprocess", "1A003", "--leave-out",
                            "1A004", "--cut-at", "1A005"},
                           kPassword);

  const test::ProcessResult result = run.zorpcot(sandbox.host());

  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::vector<std::string> sent = run.sent_numbers();
  ASSERT_EQ(sent.size(), 5u);
  const std::string cot = "100000001";
  const std::string code = run.answer_value("codigoIntegridad");
  const std::vector<std::string> lines = test::results_lines(run.results());
  const std::vector<std::string> expected = {
      ShipmentLine{1, sent[0], "accepted", "0001000100000001", cot, code, "[]"}.text(),
      ShipmentLine{2, sent[1], "rejected", "", cot, code, R"([{"code":"5","text":"SIN STOCK"}])"}
          .text(),
      ShipmentLine{3, sent[2], "reprocessed", "0003000100000001", cot, code,
                   R"([{"code":"17","text":"EL REMITO YA FUE PROCESADO"}])"}
          .text(),
      ShipmentLine{4, sent[3], "not_in_answer", "", cot, code, "[]"}.text(),
      ShipmentLine{5, sent[4], "incomplete", "", cot, code, "[]"}.text(),
  };
  ASSERT_EQ(lines.size(), 6u) << slurp(run.results());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
  const std::string log = sandbox.log();
  const std::size_t name = log.find("file=") + 5;
  const std::string request = log.substr(name, log.find(' ', name) - name);
  // The page: the accepted shipment, then the reprocessed one, dated the run's day (the request
  // file's name's); their unique numbers are 17 characters long, so that the page finds no
  // recipient for them (it matches 16).
  const std::string day = request.substr(request.size() - 19, 8);
  const std::string page =
      R"({"company_cuit":"20111111112","batch_cot":")" + cot + R"(","integrity_code":")" + code +
      R"(","load_date":")" + day + R"(","departure_date":")" + day +
      R"(","vehicle":"AB123CD","trailer":"F44","lines":[{"unique_number":"1A0010001)" + sent[0] +
      R"(","reprocessed":false,"cot":"0001000100000001","recipient":null},)"
      R"({"unique_number":"1A0030001)" +
      sent[2] + R"(","reprocessed":true,"cot":"0003000100000001","recipient":null}]})";
  EXPECT_EQ(test::without_times(lines[5]),
            run_line("submitted", request, "11111",
                     {"ERROR CODIGO: 5;SIN STOCK;1A0020001" + sent[1],
                      "REMITO INCOMPLETO EN LA RESPUESTA;1A0050001" + sent[4]},
                     R"({"state":"not_asked"})", page));
  EXPECT_EQ(test::results_schema_problems(run.results()), "");
}

// The caller wrote blanks around a part of the unique number ("comma space" files) or a control
// byte inside one: the answer gives the number back trimmed and with the byte as "?", and the
// shipment is still matched to its entry, as in the output file.
TEST(ResultsFile, UniqueNumbersAreMatchedAsTheAnswerGivesThemBack) {
  ResultsRun run;
  const std::string control_in_number = std::string("1A\x01") + "002";
  run.dir.write("in/zorpcotcabe.csv",
                test::header_line(" 1A001", "K001") + test::header_line(control_in_number, "K002"));
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);

  const test::ProcessResult result = run.zorpcot(sandbox.host());

  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::vector<std::string> sent = run.sent_numbers();
  ASSERT_EQ(sent.size(), 2u);
  const std::vector<std::string> lines = test::results_lines(run.results());
  ASSERT_EQ(lines.size(), 3u) << slurp(run.results());
  const std::string unique[] = {" 1A0010001" + sent[0], "1A\\u00010020001" + sent[1]};
  const std::string cot[] = {"0001000100000001", "0002000100000001"};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(lines[i].find("\"unique_number\":\"" + unique[i] + "\""), std::string::npos)
        << lines[i];
    EXPECT_NE(lines[i].find("\"outcome\":\"accepted\",\"cot\":\"" + cot[i] + "\""),
              std::string::npos)
        << lines[i];
  }
  EXPECT_NE(lines[2].find("\"counts\":{\"accepted\":2,"), std::string::npos) << lines[2];
  const std::string output = slurp(run.out + "zorpcot.csv");
  EXPECT_EQ(output.rfind("NUEVO COT    ,1A0010001" + sent[0] + ",", 0), 0u) << output;
  EXPECT_NE(output.find("\r\nNUEVO COT    ,1A?0020001" + sent[1] + ","), std::string::npos)
      << output;
}

// How a run can end: the run line (the shipment lines, when the batch was read, tell of no
// answer) and the exit status with and without ZORPCOT_EXIT_STATUS=outcome.
TEST(ResultsFile, EachEndHasItsRunLineAndExitStatus) {
  enum class Service { sandbox, wrong_password, refusing, none };
  struct Case {
    const char* name;
    Service service;
    std::string jurisdiction;
    bool refused_input;
    int exit_status;
    std::string line;  // {REQUEST}: the request file's name; {TMP}, {IN}, {CONFIG}: those paths
  };
  const std::string in_header = "LINEA 2 DE {IN}zorpcotcabe.csv: 10 CAMPOS, DEBEN SER AL MENOS 50";
  const Case cases[] = {
      {"all accepted", Service::sandbox, "B", false, 0,
       run_line("submitted", "{REQUEST}", "50000", {}, R"({"state":"not_asked"})", "\"P\"")},
      {"input refused", Service::sandbox, "B", true, 2,
       run_line("input_refused", "", "00000", {in_header})},
      {"connection refused", Service::refusing, "B", false, 3,
       run_line("connection_failed", "{REQUEST}", "00005",
                {"ERROR DE CONEXION: ECONNREFUSED", "ERROR AL TRAMITAR EL COT"})},
      {"error answer", Service::wrong_password, "B", false, 4,
       run_line("error_answer", "{REQUEST}", "00005",
                {"USUARIO O CLAVE INCORRECTOS", "ARCHIVO ENVIADO: {TMP}{REQUEST}",
                 "ERROR AL TRAMITAR EL COT"})},
      {"no settings file", Service::none, "B", false, 1,
       run_line("ended_early", "", "00000", {"FALTA ARCHIVO DE CONFIGURACION {CONFIG}"})},
      {"missing jurisdiction", Service::none, "", false, 2,
       run_line("missing_jurisdiction", "", "00000", {"FALTA INDICAR JURISDICCION..."},
                R"({"state":"not_asked"})", "null", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsRun run;
    if (c.refused_input) {
      run.dir.write("in/zorpcotcabe.csv",
                    test::header_line("1A001", "K001") + "1,2,3,4,5,6,7,8,9,10\r\n");
    }
    std::optional<test::CotSandbox> sandbox;
    std::optional<test::ReservedPort> refusing;
    std::string host = "127.0.0.1:9";
    if (c.service == Service::sandbox || c.service == Service::wrong_password) {
      sandbox.emplace(run.dir.mkdir("sandbox"), std::vector<std::string>{},
                      c.service == Service::sandbox ? kPassword : "another password");
      host = sandbox->host();
    } else if (c.service == Service::refusing) {
      refusing.emplace();
      host = "127.0.0.1:" + std::to_string(refusing->port());
    }
    const std::string config = run.system.program_path(run.dir.file("missing.conf"));
    if (c.service == Service::none && !c.jurisdiction.empty()) {
      run.environment["ZORPCOT_CONFIG"] = config;
    }

    // The run with the variable first, so that the files left are those of the one without.
    for (const bool outcome_status : {true, false}) {
      run.environment["ZORPCOT_EXIT_STATUS"] = outcome_status ? "outcome" : "";
      for (const auto& entry :
           std::filesystem::directory_iterator(run.system.local_path(run.tmp))) {
        std::filesystem::remove(entry.path());
      }
      const test::ProcessResult result = run.zorpcot(host, c.jurisdiction);
      EXPECT_EQ(result.exit_status, outcome_status ? c.exit_status : 0) << result.err;
    }

    const std::vector<std::string> lines = test::results_lines(run.results());
    ASSERT_FALSE(lines.empty());
    // The request file's name as the service received it, else as the failed run left it.
    std::string request = run.request_name();
    const std::string log = sandbox ? sandbox->log() : "";
    if (const std::size_t at = log.rfind("file="); at != std::string::npos) {
      request = log.substr(at + 5, log.find(' ', at) - at - 5);
    }
    std::string expected = c.line;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{REQUEST}", request},
                                     {"{TMP}", json_escaped(run.tmp)},
                                     {"{IN}", json_escaped(run.in)},
                                     {"{CONFIG}", json_escaped(config)}}) {
      for (std::size_t at = expected.find(key); at != std::string::npos; at = expected.find(key)) {
        expected.replace(at, key.size(), value);
      }
    }
    EXPECT_EQ(test::without_page(test::without_times(lines.back())), expected);
    const bool batch_read = !c.refused_input && c.service != Service::none;
    EXPECT_EQ(lines.size(), batch_read ? kShipments + 1u : 1u);
    EXPECT_EQ(test::results_schema_problems(run.results()), "");
  }
}

// What became of the receipt, in the run line: one that does not come out (no print service
// answers, a PDF file in a folder that is missing) or comes without its form picture gives its
// line in the error file and the same in error_lines; one written into a PDF file says where.
TEST(ResultsFile, TheRunLineSaysWhatBecameOfTheReceipt) {
  struct Case {
    const char* what;
    std::string receipt;     // the run argument's positions 8 to 12; {OUT}: the output folder
    bool picture;            // the form picture is a JPEG, else a text in its place
    std::string error_line;  // "" for none; {OUT} as above
    std::string key;         // the receipt's JSON object; {OUT} as above, JSON-escaped
  };
  const std::string sep(1, test::SystemUnderTest::chosen().separator());
  const std::string missing_pdf = "{OUT}missing" + sep + "cot.pdf";
  const Case cases[] = {
      {"no print service", "S,N,N,N,cot", true,
       "COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES",
       R"({"state":"not_printed","reason":"NO HAY IMPRESORAS DISPONIBLES"})"},
      {"PDF file in a missing folder", "S,N,N,S,{OUT}missing" + sep + "cot", true,
       "COMPROBANTE NO IMPRESO: NO SE PUEDE CREAR EL ARCHIVO " + missing_pdf,
       R"({"state":"not_printed","reason":"NO SE PUEDE CREAR EL ARCHIVO {OUT}missing)" +
           json_escaped(sep) + "cot.pdf\"}"},
      {"form picture unreadable", "S,N,N,S,{OUT}cot", false,
       "COMPROBANTE SIN FORMULARIO: COTARBA.JPG",
       R"({"state":"pdf","path":"{OUT}cot.pdf","missing_form_picture":"COTARBA.JPG"})"},
      {"PDF file written", "S,N,N,S,{OUT}cot", true, "",
       R"({"state":"pdf","path":"{OUT}cot.pdf"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    run.environment["CUPS_SERVER"] = run.dir.file("no-cupsd.sock");
    if (!c.picture) run.dir.write("COTARBA.JPG", "not a picture");
    const auto with_out = [&](std::string text, const std::string& out) {
      for (std::size_t at = text.find("{OUT}"); at != std::string::npos; at = text.find("{OUT}")) {
        text.replace(at, 5, out);
      }
      return text;
    };

    const test::ProcessResult result = run.run(with_out(c.receipt, run.out));

    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string error_line = with_out(c.error_line, run.out);
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
              error_line.empty() ? "<missing>" : error_line + "\r\n");
    const std::vector<std::string> lines = test::results_lines(run.out + "zorpcot.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const std::string log = run.sandbox.log();
    const std::size_t name = log.find("file=") + 5;
    const std::vector<std::string> error_lines =
        error_line.empty() ? std::vector<std::string>{} : std::vector{error_line};
    EXPECT_EQ(test::without_page(test::without_times(lines[1])),
              run_line("submitted", log.substr(name, log.find(' ', name) - name), "10000",
                       error_lines, with_out(c.key, json_escaped(run.out)), "\"P\""));
    EXPECT_EQ(test::results_schema_problems(run.out + "zorpcot.jsonl"), "");
  }
}

}  // namespace
}  // namespace zorpcot
