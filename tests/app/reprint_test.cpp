#include "app/reprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/results_file.h"
#include "platform/files.h"
#include "support/fakes.h"
#include "support/installation_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::exists;
using test::ShownNotice;
using test::slurp;

// The text as a JSON string holds it (paths hold no quote or control character).
std::string json_escaped(std::string text) {
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
    text.insert(at, 1, '\\');
  }
  return text;
}

// An output folder after a test-mode run of jurisdiction X (which has no form picture, so that
// the page needs no file), its receipt not printed, and the reprints of its receipt.
struct ReprintFixture {
  test::TempDir dir;
  std::string out = dir.mkdir("out") + kDirectorySeparator;
  std::map<std::string, std::string> variables{{"ZORPCOT_CONFIG", test::write_installation(dir)}};
  std::vector<ShownNotice> notices;
  const std::string run_error = "COMPROBANTE NO IMPRESO: NO HAY IMPRESORAS DISPONIBLES";

  // The run's lines: one shipment's, then the run's, with its page unless it obtained no COT.
  std::string run_lines(bool with_page) const {
    const ReceiptContent page{
        ServiceMode::test,
        "X",
        "20111111112",
        "100000001",
        "ABC",
        "20230809",
        "20230809",
        "AB123CD",
        "",
        {{"9100010000012345", false, "0001000100000001", "DEST SA   CALLE 1"}}};
    ShipmentResult shipment;
    shipment.line = 1;
    shipment.verdict = with_page ? ShipmentVerdict::accepted : ShipmentVerdict::rejected;
    RunSummary run;
    run.outcome = RunOutcome::submitted;
    run.jurisdiction = "X";
    run.counts[shipment.verdict] = 1;
    run.page = with_page ? &page : nullptr;
    const std::vector<std::string> errors{run_error};
    run.error_lines = errors;
    return shipment_results_line(shipment) + "\n" + run_results_line(run) + "\n";
  }

  ReprintOutcome reprint(const std::string& argument) {
    test::FakePlatform fake(variables);
    const ReprintOutcome outcome = zorpcot::reprint(Secret(argument), fake.platform, "");
    notices = fake.notices.shown;
    return outcome;
  }
  // A silent run argument of the mode and jurisdiction, its receipt into out/copia.pdf.
  std::string argument(const std::string& mode_and_jurisdiction) const {
    return mode_and_jurisdiction + ",,,S,," + out + ",S,N,N,S," + out + "copia";
  }
};

// The reprint line at the fake clock's time, with its receipt and error lines (JSON).
std::string reprint_line(const std::string& outcome, const std::string& receipt,
                         const std::string& error_lines) {
  return "{\"record\":\"reprint\",\"outcome\":\"" + outcome +
         "\",\"started\":\"2023-08-09T10:00:00.600+00:00\",\"ended\":\"2023-08-09T10:00:00.600+"
         "00:00\",\"receipt\":" +
         receipt + ",\"error_lines\":" + error_lines + "}\n";
}

TEST(Reprint, DrawsTheRunsPageIntoTheArgumentsChannelAndRecordsItself) {
  ReprintFixture fixture;
  const std::string results = fixture.dir.write("out/zorpcot.jsonl", fixture.run_lines(true));
  fixture.dir.write("out/zorpcoterro.txt", fixture.run_error + "\r\n");

  EXPECT_EQ(fixture.reprint(fixture.argument("0,X")), ReprintOutcome::reprinted);
  // And again: the run's lines are still there, followed by the first reprint's.
  EXPECT_EQ(fixture.reprint(fixture.argument("0,X")), ReprintOutcome::reprinted);

  EXPECT_EQ(fixture.notices, std::vector<ShownNotice>{});
  EXPECT_TRUE(is_regular_file(fixture.out + "copia.pdf"));
  EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), fixture.run_error + "\r\n");
  const std::string line = reprint_line(
      "reprinted", R"({"state":"pdf","path":")" + json_escaped(fixture.out) + R"(copia.pdf"})",
      "[]");
  EXPECT_EQ(slurp(results), fixture.run_lines(true) + line + line);
}

// Each refusal: its error-file line after the run's and a warning shown even in a silent run,
// nothing drawn, and the reprint's line after the run's lines when they are complete; a missing,
// foreign or cut file is left as it is.
TEST(Reprint, RefusalsSayWhyAndDrawNothing) {
  enum class File { none, cut, foreign, granted, no_cot };
  struct Case {
    const char* what;
    File file;
    std::string mode_and_jurisdiction;
    std::string line;  // {RESULTS}: the results file's path
  };
  const Case cases[] = {
      {"no results file", File::none, "0,X",
       "REIMPRESION IMPOSIBLE: NO HAY RESULTADOS EN {RESULTS}"},
      {"a cut results file", File::cut, "0,X",
       "REIMPRESION IMPOSIBLE: {RESULTS} NO ES UN ARCHIVO DE RESULTADOS COMPLETO (LINEA 2)"},
      {"a foreign file", File::foreign, "0,X",
       "REIMPRESION IMPOSIBLE: {RESULTS} NO ES UN ARCHIVO DE RESULTADOS COMPLETO (LINEA 1)"},
      {"a run that obtained no COT", File::no_cot, "0,X",
       "REIMPRESION IMPOSIBLE: LA CORRIDA NO OBTUVO COT"},
      {"another jurisdiction", File::granted, "0,B",
       "REIMPRESION IMPOSIBLE: LA CORRIDA ES DE JURISDICCION X, NO B"},
      {"another mode", File::granted, "1,X",
       "REIMPRESION IMPOSIBLE: LA CORRIDA ES DE MODO PRUEBA, NO PRODUCCION"},
      {"no jurisdiction", File::granted, "0, ", "FALTA INDICAR JURISDICCION..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReprintFixture fixture;
    const std::string results = fixture.out + "zorpcot.jsonl";
    std::string before;
    if (c.file == File::cut) before = fixture.run_lines(true).substr(0, 300);
    if (c.file == File::foreign) before = "{\"record\":\"run\"}\n";
    if (c.file == File::granted || c.file == File::no_cot) {
      before = fixture.run_lines(c.file == File::granted);
    }
    if (c.file != File::none) fixture.dir.write("out/zorpcot.jsonl", before);
    fixture.dir.write("out/zorpcoterro.txt", fixture.run_error + "\r\n");
    std::string line = c.line;
    if (const std::size_t at = line.find("{RESULTS}"); at != std::string::npos) {
      line.replace(at, 9, results);
    }

    EXPECT_EQ(fixture.reprint(fixture.argument(c.mode_and_jurisdiction)), ReprintOutcome::refused);

    EXPECT_EQ(fixture.notices,
              (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0", line}}));
    EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), fixture.run_error + "\r\n" + line + "\r\n");
    EXPECT_FALSE(exists(fixture.out + "copia.pdf"));
    const bool complete = c.file == File::granted || c.file == File::no_cot;
    const std::string after = complete
                                  ? before + reprint_line("refused", R"({"state":"not_asked"})",
                                                          "[\"" + json_escaped(line) + "\"]")
                                  : before;
    EXPECT_EQ(slurp(results), c.file == File::none ? "<missing>" : after);
  }
}

// A run that used the short-named header file wrote zpcoterr.txt: a reprint's lines go there.
TEST(Reprint, ProblemsGoToTheErrorFileTheRunWrote) {
  ReprintFixture fixture;
  fixture.dir.write("out/zpcoterr.txt", fixture.run_error + "\r\n");

  EXPECT_EQ(fixture.reprint(fixture.argument("0,X")), ReprintOutcome::refused);

  const std::string line =
      "REIMPRESION IMPOSIBLE: NO HAY RESULTADOS EN " + fixture.out + "zorpcot.jsonl";
  EXPECT_EQ(slurp(fixture.out + "zpcoterr.txt"), fixture.run_error + "\r\n" + line + "\r\n");
  EXPECT_FALSE(exists(fixture.out + "zorpcoterro.txt"));
}

}  // namespace
}  // namespace zorpcot
