// Whole runs of the built zorpcot against the built cot-sandbox: every outcome of a batch of
// three shipments, checked on the result files, the notices, the request copy, the answer file,
// the temporary request file and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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

// Drives complete runs of the program against a sandbox server and checks what each leaves behind:
// files, notices, exit status and the sandbox's log. A WholeRun writes its input when constructed;
// run() starts the sandbox, points the installation file at it and runs the binary once. Unique
// numbers, COT and integrity code are known only after that, so expected texts carry placeholders
// which expand() fills from the same run's files. The password below goes with every run, and a
// sandbox given another one answers with an error.
const std::string kPassword = "whole-run 7";

// One run in its own folder, with the sandbox answering as the options say.
struct WholeRun : test::BinaryRun {
  test::ProcessResult result;
  std::string sandbox_log;

  WholeRun() {
    dir.write("in/zorpcotcabe.csv", test::header_line("091R", "A1") +
                                        test::header_line("092R", "A2") +
                                        test::header_line("093R", "A3"));
    dir.write("in/zorpcotarti.csv",
              "A1,P001,1,1200.50,KG,HARINA,kg,1\r\nA2,P010,1,820,U,VARIOS,u,3\r\n"
              "A3,P020,10,45210.75,KG,SEMILLAS,kg,4\r\n");
  }

  // Runs "0,B,,<password>,<silent>,<in>,<out>,<receipt>": receipt holds positions 8 to 12.
  void run(const std::vector<std::string>& sandbox_options, const std::string& sandbox_password,
           const std::string& silent = "N", const std::string& receipt = "N") {
    // The sandbox lives only for this call, so its host must reach the installation file before
    // the program starts, and its log must be copied out before the function returns.
    test::CotSandbox sandbox(dir.mkdir("sandbox"), sandbox_options, sandbox_password);
    test::InstallationValues installation;
    installation.test_host = sandbox.host();
    install(installation);
    // The qualified name is needed because this run() hides the one of BinaryRun. A receipt such
    // as "S,N,N,S,out/cot" brings its own commas and so fills positions 8 to 12, while the default
    // N fills position 8 alone.
    result =
        BinaryRun::run({"0,B,," + kPassword + "," + silent + "," + in + "," + out + "," + receipt});
    sandbox_log = sandbox.log();
  }

  // The unique numbers as sent: position 3 of each record 02 of the request copy.
  std::vector<std::string> unique_numbers() const {
    std::vector<std::string> numbers;
    const std::string copy = slurp(out + "cotpedido.txt");
    // Only a record that follows a CR LF is found. The pattern is 5 characters long, so the search
    // from at + 5 begins in position 2 and stops at the bar that ends it: with a match at 0 and 8
    // characters in position 2, that bar is at 13 and the number starts at 14.
    for (std::size_t at = copy.find("\r\n02|"); at != std::string::npos;
         at = copy.find("\r\n02|", at + 1)) {
      const std::size_t start = copy.find('|', at + 5) + 1;
      numbers.push_back(copy.substr(start, copy.find('|', start) - start));
    }
    return numbers;
  }

  std::string answer_value(const std::string& name) const {
    const std::string answer = slurp(out + "cotrespuesta.xml");
    const std::size_t start = answer.find("<" + name + ">");
    if (start == std::string::npos) return "<absent>";
    // Steps over the name and its two brackets: for numeroComprobante, 17 letters, the value
    // starts 19 characters on. Only an element without attributes is found.
    const std::size_t from = start + name.size() + 2;
    return answer.substr(from, answer.find('<', from) - from);
  }

  // The temporary request files left in the temporary folder.
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(system.local_path(tmp))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// Replaces every {U1}, {U2}, {U3}, {COT}, {CODE}, {TMP} in the text.
std::string expand(std::string text, const WholeRun& run) {
  // The files are read again on each call, so this is of use only once the run has ended. A number
  // that was not sent becomes "?", which keeps the indexing in range.
  const auto unique = run.unique_numbers();
  const std::vector<std::pair<std::string, std::string>> values = {
      {"{U1}", unique.size() > 0 ? unique[0] : "?"},
      {"{U2}", unique.size() > 1 ? unique[1] : "?"},
      {"{U3}", unique.size() > 2 ? unique[2] : "?"},
      {"{COT}", run.answer_value("numeroComprobante")},
      {"{CODE}", run.answer_value("codigoIntegridad")},
      {"{TMP}", run.temporary_files().empty() ? "?" : run.tmp + run.temporary_files()[0]}};
  for (const auto& [key, value] : values) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      text.replace(at, key.size(), value);
      at += value.size();
    }
  }
  return text;
}

struct Outcome {
  const char* name;
  std::vector<std::string> sandbox_options;
  std::string sandbox_password;
  std::string output;  // "<missing>" when the file must not exist
  std::string errors;
  std::vector<LoggedNotice> notices;
  bool temporary_kept;
};

// Must stay above kOutcomes, as kPassword must: the table copies both when it is initialised, and
// these constants are initialised in the order of their definitions.
const std::string kNuevo = "NUEVO COT: {COT}\r\nCOD. INTEGRIDAD:\r\n{CODE}";

// Rejecting 092R twice gives two error lines with the same unique number while the other two
// shipments still get a COT; rejecting "09" hits all three, since each begins with it. The
// temporary request file stays only in the rows where no shipment was accepted, and only those end
// with ERROR AL TRAMITAR EL COT. A reprocessed shipment is last in the results, yet its notice is
// expected before the one for the new COT.
const Outcome kOutcomes[] = {
    {"all accepted",
     {},
     kPassword,
     "NUEVO COT    ,{U1},{COT},{CODE}\r\nNUEVO COT    ,{U2},{COT},{CODE}\r\n"
     "NUEVO COT    ,{U3},{COT},{CODE}\r\n",
     "<missing>",
     {{"information", "ZORPCOT 4.0", kNuevo}},
     false},
    {"some rejected",
     {"--reject", "092R:5:DOMICILIO INVALIDO", "--reject", "092R:12:PATENTE INVALIDA"},
     kPassword,
     "NUEVO COT    ,{U1},{COT},{CODE}\r\nNUEVO COT    ,{U3},{COT},{CODE}\r\n",
     "ERROR CODIGO: 5;DOMICILIO INVALIDO;{U2}\r\nERROR CODIGO: 12;PATENTE INVALIDA;{U2}\r\n",
     {{"warning", "ZORPCOT 4.0", "ERROR CODIGO: 5;DOMICILIO INVALIDO;{U2}"},
      {"warning", "ZORPCOT 4.0", "ERROR CODIGO: 12;PATENTE INVALIDA;{U2}"},
      {"information", "ZORPCOT 4.0", kNuevo}},
     false},
    {"all rejected",
     {"--reject", "09:7:SIN STOCK"},
     kPassword,
     "<missing>",
     "ERROR CODIGO: 7;SIN STOCK;{U1}\r\nERROR CODIGO: 7;SIN STOCK;{U2}\r\n"
     "ERROR CODIGO: 7;SIN STOCK;{U3}\r\nERROR AL TRAMITAR EL COT\r\n",
     {{"warning", "ZORPCOT 4.0", "ERROR CODIGO: 7;SIN STOCK;{U1}"},
      {"warning", "ZORPCOT 4.0", "ERROR CODIGO: 7;SIN STOCK;{U2}"},
      {"warning", "ZORPCOT 4.0", "ERROR CODIGO: 7;SIN STOCK;{U3}"},
      {"warning", "", "ERROR AL TRAMITAR EL COT"}},
     true},
    {"reprocessed",
     {"--reprocess", "093R"},
     kPassword,
     "NUEVO COT    ,{U1},{COT},{CODE}\r\nNUEVO COT    ,{U2},{COT},{CODE}\r\n"
     "REPROCESO COT,{U3},{COT},{CODE}\r\n",
     "<missing>",
     {{"information", "ZORPCOT 4.0",
       "REPROCESO COT: {COT}\r\nCOD. INTEGRIDAD:\r\n{CODE}\r\nNRO. UNICO:;{U3}"},
      {"information", "ZORPCOT 4.0", kNuevo}},
     false},
    {"error answer",
     {},
     "another password",
     "<missing>",
     "USUARIO O CLAVE INCORRECTOS\r\nARCHIVO ENVIADO: {TMP}\r\nERROR AL TRAMITAR EL COT\r\n",
     {{"warning", "ZORPCOT 4.0", "USUARIO O CLAVE INCORRECTOS"},
      {"information", "", "ARCHIVO ENVIADO: {TMP}"},
      {"warning", "", "ERROR AL TRAMITAR EL COT"}},
     true},
};

TEST(WholeRun, EachOutcomeOfABatch) {
  for (const auto& outcome : kOutcomes) {
    SCOPED_TRACE(outcome.name);
    WholeRun run;
    run.run(outcome.sandbox_options, outcome.sandbox_password);

    // Rejections and a refused password also end with status 0; only the files and notices tell
    // the outcomes apart.
    EXPECT_EQ(run.result.exit_status, 0) << run.result.err;
    // The expansions below need all three numbers, so the test stops here without them. The copy
    // is expected even when the answer is an error.
    ASSERT_EQ(run.unique_numbers().size(), 3u) << slurp(run.out + "cotpedido.txt");
    EXPECT_EQ(slurp(run.out + "zorpcot.csv"), expand(outcome.output, run));
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), expand(outcome.errors, run));
    std::vector<LoggedNotice> expected = outcome.notices;
    for (auto& notice : expected) notice.text = expand(notice.text, run);
    EXPECT_EQ(test::read_notice_log(run.notices), expected);
    EXPECT_EQ(run.temporary_files().size(), outcome.temporary_kept ? 1u : 0u);
    EXPECT_NE(run.sandbox_log.find("file=TB_20111111112_10_"), std::string::npos)
        << run.sandbox_log;
    // The answer file holds the answer as received, followed by one CR LF.
    const std::string answer = slurp(run.out + "cotrespuesta.xml");
    EXPECT_EQ(answer.substr(0, 5), "<?xml");
    // The received answer ends with a CR LF of its own, so the added one makes two after the
    // closing bracket.
    EXPECT_EQ(answer.substr(answer.size() - 5), ">\r\n\r\n");
  }
}

TEST(WholeRun, TemporaryFileThatCannotBeDeletedIsReportedAfterSuccess) {
  WholeRun run;
  if (run.system.windows()) {
    // Wine deletes on close and reports success whatever the Linux folder refuses; the
    // Windows unit tests stage a refused deletion with a file held open instead.
    GTEST_SKIP() << "a refused deletion cannot be staged from outside under Wine";
  }
  // An append-only folder takes new files but lets none be deleted.
  const std::string tmp = run.system.local_path(run.tmp);
  // Setting the flag needs elevated rights and a file system that supports it; without them the
  // test fails here instead of checking a deletion that was never refused.
  ASSERT_EQ(std::system(("chattr +a '" + tmp + "'").c_str()), 0);
  run.run({}, kPassword);
  // Cleared before the first check, because a failing ASSERT leaves the test at once and the
  // folder could then not be removed.
  std::system(("chattr -a '" + tmp + "'").c_str());

  EXPECT_EQ(run.result.exit_status, 0) << run.result.err;
  ASSERT_EQ(run.temporary_files().size(), 1u);
  // The success notice comes first, as a refused deletion does not undo the COT. The path named is
  // that of the one file counted above.
  EXPECT_EQ(test::read_notice_log(run.notices),
            (std::vector<LoggedNotice>{{"information", "ZORPCOT 4.0", expand(kNuevo, run)},
                                       {"warning", "",
                                        expand("ERROR BORRADO ARCHIVO TEMPORAL\r\n{TMP}\r\n"
                                               "ERROR:     1",
                                               run)}}));
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), "<missing>");
}

TEST(WholeRun, SilentRunWithReceiptWritesThePdfAndShowsNothing) {
  WholeRun run;
  std::filesystem::copy_file(ZORPCOT_SOURCE_DIR "/examples/COTARBA.JPG",
                             run.dir.file("COTARBA.JPG"));
  // In the batch table the same reprocessing shows two notices, so the empty log below is due to
  // the silent S. The receipt name has no extension; the file is expected as cot.pdf in the output
  // folder.
  run.run({"--reprocess", "093R"}, kPassword, "S",
          std::string("S,N,N,S,out") + run.system.separator() + "cot");

  EXPECT_EQ(run.result.exit_status, 0) << run.result.err;
  EXPECT_EQ(test::read_notice_log(run.notices), std::vector<LoggedNotice>{});
  EXPECT_TRUE(run.temporary_files().empty());
  const std::string pdf = run.system.local_path(run.out + "cot.pdf");
  ASSERT_TRUE(test::exists(pdf));
  const auto text = test::run_process("/usr/bin/pdftotext", {"-layout", pdf, "-"}, run.dir.path(),
                                      {{"PATH", "/usr/bin:/bin"}});
  // The layout's spacing is the reader's guess, so runs of blanks count as one.
  const auto single_blanks = [](const std::string& text) {
    std::string result;
    for (const char c : text) {
      if (c != ' ' || result.empty() || result.back() != ' ') result += c;
    }
    return result;
  };
  const std::string page = single_blanks(text.out);
  const auto unique = run.unique_numbers();
  for (const std::string& expected :
       std::vector<std::string>{"DOCUMENTO NO VALIDO", "CUIT EMISOR: 20111111112",
                                "CODIGO AUTORIZACION: " + run.answer_value("numeroComprobante"),
                                "OPERACIONES PROCESADAS: 3", "VEHICULO: AB123CD",
                                unique[0] + " 000100010", unique[2], "DESTINATARIO A3 CALLE 1"}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
  }
  const auto images = test::run_process("/usr/bin/pdfimages", {"-list", pdf}, run.dir.path(),
                                        {{"PATH", "/usr/bin:/bin"}});
  // The picture copied above must be held in the PDF as JPEG data; pdfimages lists the encoding in
  // a column of its own.
  EXPECT_NE(images.out.find(" jpeg "), std::string::npos) << images.out;
}

TEST(WholeRun, InputOutsideTheLimitsSendsNothing) {
  WholeRun run;
  // The first row is complete and the second has 3 fields: one bad row must hold back the whole
  // batch, not just its own shipment.
  run.dir.write("in/zorpcotcabe.csv", test::header_line("091R", "A1") + "20230101,092R,short\r\n");
  run.run({}, kPassword);

  EXPECT_EQ(run.result.exit_status, 0) << run.result.err;
  EXPECT_EQ(run.sandbox_log.find("POST"), std::string::npos) << run.sandbox_log;
  EXPECT_FALSE(test::exists(run.out + "cotpedido.txt"));
  EXPECT_TRUE(run.temporary_files().empty());
  EXPECT_FALSE(test::exists(run.out + "zorpcot.csv"));
  const auto notices = test::read_notice_log(run.notices);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, "warning");
  EXPECT_NE(slurp(run.out + "zorpcoterro.txt").find(run.in + "zorpcotcabe.csv"), std::string::npos);
}

}  // namespace
}  // namespace zorpcot
