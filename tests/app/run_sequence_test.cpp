/*
 * Drives whole runs against a fake platform and real temporary folders, for runs that end early:
 * usage shown, jurisdiction or input missing, a result file that cannot be deleted, a bad settings
 * file. A test seeds the folders of a RunFixture, calls its run, then compares the outcome with
 * the notices shown and, where files matter, with what is left on disk. Seeding and changes to the
 * variables must come before run, which hands them to a new FakePlatform. run_line builds the
 * results line expected of such an end.
 */
#include "app/run_sequence.h"

#include <gtest/gtest.h>

#include "core/run_settings.h"
#include "platform/files.h"
#include "support/fakes.h"
#include "support/installation_file.h"
#include "support/locked_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::exists;
using test::FakePlatform;
using test::ShownNotice;
using test::slurp;
using test::TempDir;
using Kind = RunOutcome;

constexpr NoticeKind kInformation = NoticeKind::information;
constexpr NoticeKind kWarning = NoticeKind::warning;

// A run with its own input and output folders and settings file.
struct RunFixture {
  // Declared first because the members below create their folders and the settings file in it, and
  // members are initialised in order of declaration.
  TempDir dir;
  // The separator is part of the value, since tests form file names by plain concatenation.
  std::string in = dir.mkdir("in") + kDirectorySeparator;
  std::string out = dir.mkdir("out") + kDirectorySeparator;
  std::map<std::string, std::string> variables{{"ZORPCOT_CONFIG", test::write_installation(dir)}};

  // An absent argument and an empty one both reach the run as an empty Secret. The notices are
  // copied out before the fake platform goes away, and replace those of an earlier run.
  RunResult run(const std::optional<std::string>& argument) {
    FakePlatform fake(variables);
    const RunResult result = zorpcot::run(Secret(argument.value_or("")), fake.platform, "");
    notices = fake.notices.shown;
    return result;
  }
  // Fills position 5 (silent), 6 (input folder) and 7 (output folder). The N at position 8 asks
  // for no printed receipt, in keeping with the "not_asked" state in run_line.
  std::string argument(const std::string& silent) const {
    return "0,B,,," + silent + "," + in + "," + out + ",N";
  }
  std::vector<ShownNotice> notices;
};

// The text as a JSON string holds it (paths hold no quote or control character).
std::string json_escaped(std::string text) {
  // After the insertion the backslash just found sits at at + 1, so the search resumes at at + 2;
  // resuming earlier would find it again without end. For a\b the match is at 1, the text becomes
  // a\\b and the search goes on at 3.
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
    text.insert(at, 1, '\\');
  }
  return text;
}

// The results file's run line of a test-mode run (of jurisdiction B, unless it lacks one) that
// ended before the batch was read, at the fake clock's time, with its one error line
// (JSON-escaped).
std::string run_line(const std::string& outcome, const std::string& error_line) {
  const std::string jurisdiction = outcome == "missing_jurisdiction" ? "" : "B";
  // The tests compare the file's whole text, so the order of the keys and the final newline matter
  // too. The error line goes in as it is given, so a caller with a path in it must escape it
  // first.
  return "{\"record\":\"run\",\"outcome\":\"" + outcome + "\",\"jurisdiction\":\"" + jurisdiction +
         "\",\"mode\":\"test\",\"request_file\":\"\",\"started\":\"2023-08-09T10:00:00.600+00:00\","
         "\"ended\":\"2023-08-09T10:00:00.600+00:00\",\"shipments\":0,\"counts\":{\"accepted\":0,"
         "\"reprocessed\":0,\"rejected\":0,\"incomplete\":0,\"not_in_answer\":0},"
         "\"receipt\":{\"state\":\"not_asked\"},\"receipt_page\":null,\"error_lines\":[\"" +
         error_line + "\"]}\n";
}

TEST(RunSequence, EarlyEndsBeforeTheSettings) {
  struct Case {
    std::optional<std::string> argument;
    std::string debug;
    Kind kind;
    std::vector<ShownNotice> notices;
  };
  // Taken from the program's own functions, so the cases check which notice appears and not its
  // wording.
  const ShownNotice usage{kInformation, usage_title(), usage_text()};
  const ShownNotice jurisdiction{kWarning, "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."};
  const ShownNotice debug{kInformation, "", "MODO DEBUG"};
  // "/?" alone leaves position 2 empty and ends as a missing jurisdiction, while "ayuda,X,,,S"
  // names one and gets the usage notice, in lower case and in spite of the S for silent. DEBUG
  // works as "si" or "SI", and its notice comes first.
  const Case cases[] = {
      {std::nullopt, "", Kind::usage_shown, {usage}},
      {"", "", Kind::usage_shown, {usage}},
      {"/?", "", Kind::missing_jurisdiction, {jurisdiction}},
      {"ayuda,X,,,S", "", Kind::usage_shown, {usage}},
      {"/?", "si", Kind::missing_jurisdiction, {debug, jurisdiction}},
      {"", "SI", Kind::usage_shown, {debug, usage}},
  };
  for (const auto& c : cases) {
    RunFixture fixture;
    // Set in every case, so an empty value is shown to bring no debug notice.
    fixture.variables["DEBUG"] = c.debug;
    EXPECT_EQ(fixture.run(c.argument).outcome, c.kind) << c.argument.value_or("<absent>");
    EXPECT_EQ(fixture.notices, c.notices) << c.argument.value_or("<absent>");
  }
}

TEST(RunSequence, ClearsThePreviousResultsAndReportsMissingInput) {
  RunFixture fixture;
  // Both error file names are seeded, because a run must clear the one it does not write as well.
  for (const char* name : {"zorpcot.csv", "zorpcoterro.txt", "zpcoterr.txt", "cotpedido.txt",
                           "cotrespuesta.xml", "zorpcot.jsonl"}) {
    fixture.dir.write(std::string("out/") + name, "previous run\r\n");
  }

  // The input folder is empty, so the search for the header file is the step that fails.
  EXPECT_EQ(fixture.run(fixture.argument("S")).outcome, Kind::input_refused);

  const std::string header = fixture.in + "zorpcotcabe.csv";
  EXPECT_EQ(fixture.notices,
            (std::vector<ShownNotice>{
                {kWarning, "ZORPCOT 4.0",
                 "FALTA ARCHIVO CABECERA\r\n" + header + " O\r\n" + fixture.in + "zpcotcab.csv"}}));
  EXPECT_FALSE(exists(fixture.out + "zorpcot.csv"));
  EXPECT_FALSE(exists(fixture.out + "cotpedido.txt"));
  EXPECT_FALSE(exists(fixture.out + "cotrespuesta.xml"));
  EXPECT_FALSE(exists(fixture.out + "zpcoterr.txt"));
  // Equality proves that the seeded line is gone and the file was started anew. The paths appear
  // in the notice only.
  EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
  EXPECT_EQ(slurp(fixture.out + "zorpcot.jsonl"),
            run_line("input_refused", "FALTA ARCHIVO CABECERA"));
}

TEST(RunSequence, MissingJurisdictionClearsThePreviousResultsOfTheOutputFolder) {
  RunFixture fixture;
  for (const char* name : {"zorpcot.csv", "zorpcoterro.txt", "cotpedido.txt", "zorpcot.jsonl"}) {
    fixture.dir.write(std::string("out/") + name, "previous run\r\n");
  }

  // A blank at position 2 counts as no jurisdiction, yet position 7 is still honoured: the
  // clearing and the new lines happen in that folder.
  EXPECT_EQ(fixture.run("0, ,x,,S,," + fixture.out).outcome, Kind::missing_jurisdiction);

  EXPECT_EQ(fixture.notices,
            (std::vector<ShownNotice>{{kWarning, "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."}}));
  EXPECT_FALSE(exists(fixture.out + "zorpcot.csv"));
  EXPECT_FALSE(exists(fixture.out + "cotpedido.txt"));
  EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), "FALTA INDICAR JURISDICCION...\r\n");
  EXPECT_EQ(slurp(fixture.out + "zorpcot.jsonl"),
            run_line("missing_jurisdiction", "FALTA INDICAR JURISDICCION..."));
}

TEST(RunSequence, ShortHeaderNameSwitchesTheErrorFile) {
  RunFixture fixture;
  // Only the short-named header exists, which makes zpcoterr.txt the error file. With no articles
  // file beside it, the run stops there and has a line to write.
  fixture.dir.write("in/zpcotcab.csv", "x\r\n");
  fixture.dir.write("out/zorpcoterro.txt", "previous run\r\n");
  fixture.dir.write("out/zpcoterr.txt", "earlier\r\n");

  EXPECT_EQ(fixture.run(fixture.argument("N")).outcome, Kind::input_refused);

  EXPECT_EQ(
      fixture.notices,
      (std::vector<ShownNotice>{{kWarning, "ZORPCOT 4.0",
                                 "FALTA ARCHIVO ARTICULOS\r\n" + fixture.in +
                                     "zorpcotarti.csv O\r\n" + fixture.in + "zpcotart.csv"}}));
  EXPECT_FALSE(exists(fixture.out + "zorpcoterro.txt"));
  EXPECT_EQ(slurp(fixture.out + "zpcoterr.txt"), "FALTA ARCHIVO ARTICULOS\r\n");
}

TEST(RunSequence, InputFilesThatAreDirectoriesCountAsAbsent) {
  RunFixture fixture;
  // The long header name is taken by a directory and the short one by a real file. The error line
  // landing in zpcoterr.txt shows that the run passed over the directory.
  fixture.dir.mkdir("in/zorpcotcabe.csv");
  fixture.dir.write("in/zpcotcab.csv", "x\r\n");
  fixture.dir.mkdir("in/zorpcotarti.csv");
  EXPECT_EQ(fixture.run(fixture.argument("S")).outcome, Kind::input_refused);
  EXPECT_EQ(slurp(fixture.out + "zpcoterr.txt"), "FALTA ARCHIVO ARTICULOS\r\n");
}

TEST(RunSequence, UndeletableOutputFileEndsTheRunAndLeavesTheLaterFiles) {
  for (const std::string silent : {"S", "N"}) {
    RunFixture fixture;
    const std::string output = fixture.out + "zorpcot.csv";  // as the run names it
    fixture.dir.write("out/zorpcot.csv", "previous\r\n");
    fixture.dir.write("out/zorpcoterro.txt", "previous error\r\n");
    fixture.dir.write("out/cotrespuesta.xml", "<previous/>\r\n");
    test::LockedFile lock(output);
    ASSERT_TRUE(lock.locked());

    // The outcome is kept in a variable so that the lock can be released before the files are read
    // back.
    const Kind kind = fixture.run(fixture.argument(silent)).outcome;
    lock.unlock();

    EXPECT_EQ(kind, Kind::ended_early);
    const std::vector<ShownNotice> shown{
        {kWarning, "ZORPCOT 4.0", "ERROR AL BORRAR ARCHIVO\r\n" + output}};
    // A silent run keeps this notice to itself, unlike those for missing input or bad settings,
    // which the other tests expect even with S.
    EXPECT_EQ(fixture.notices, silent == "S" ? std::vector<ShownNotice>{} : shown);
    EXPECT_EQ(slurp(output), "previous\r\n");
    // The new line follows the old one because the run stopped at zorpcot.csv, before it had
    // cleared the error file.
    EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"),
              "previous error\r\nERROR AL BORRAR " + output + "\r\n");
    EXPECT_EQ(slurp(fixture.out + "cotrespuesta.xml"), "<previous/>\r\n");
    EXPECT_EQ(slurp(fixture.out + "zorpcot.jsonl"),
              run_line("ended_early", "ERROR AL BORRAR " + json_escaped(output)));
  }
}

// The previous run's results file cannot be deleted: the run ends after clearing the other
// result files, so that none keeps the earlier run's lines, and writes no line to the results
// file, which the caller would take for a part of this run's.
TEST(RunSequence, UndeletableResultsFileEndsTheRunAfterClearingTheOthers) {
  RunFixture fixture;
  const std::string results = fixture.out + "zorpcot.jsonl";
  fixture.dir.write("out/zorpcot.jsonl", "{\"record\":\"run\"}\n");
  for (const char* name : {"zorpcot.csv", "zorpcoterro.txt", "cotpedido.txt", "cotrespuesta.xml"}) {
    fixture.dir.write(std::string("out/") + name, "previous\r\n");
  }
  test::LockedFile lock(results);
  ASSERT_TRUE(lock.locked());

  const Kind outcome = fixture.run(fixture.argument("S")).outcome;
  lock.unlock();

  EXPECT_EQ(outcome, Kind::ended_early);
  EXPECT_EQ(slurp(results), "{\"record\":\"run\"}\n");
  for (const char* name : {"zorpcot.csv", "cotpedido.txt", "cotrespuesta.xml"}) {
    // slurp yields this text for a file that does not exist.
    EXPECT_EQ(slurp(fixture.out + name), "<missing>") << name;
  }
  // Here the error file holds the new line alone, since it was cleared before the line was
  // written.
  EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), "ERROR AL BORRAR " + results + "\r\n");
}

TEST(RunSequence, InstallationProblemsEndTheRunAfterClearing) {
  struct Case {
    // In the two texts below, "@" stands for the settings path, known only once the fixture
    // exists.
    std::string contents;  // "" for no file at all
    std::string notice;    // after the settings path and its separator
    std::string line;
  };
  const Case cases[] = {
      {"", "FALTA ARCHIVO DE CONFIGURACION\r\n@", "FALTA ARCHIVO DE CONFIGURACION @"},
      {"[installation]\ncompany_cuit = 2011111111\norigin_cuit = 30000000000\n",
       "CONFIGURACION INVALIDA EN @\r\ncompany_cuit DEBE TENER 11 DIGITOS",
       "CONFIGURACION INVALIDA EN @: company_cuit DEBE TENER 11 DIGITOS"},
      {"[installation]\ncompany_cuit = 20111111112\norigin_cuit = 3000000000X\n",
       "CONFIGURACION INVALIDA EN @\r\norigin_cuit DEBE TENER 11 DIGITOS",
       "CONFIGURACION INVALIDA EN @: origin_cuit DEBE TENER 11 DIGITOS"},
      {"[installation]\nthis line is not a setting\n",
       "ERROR EN ARCHIVO DE CONFIGURACION\r\nLINEA 2 DE @",
       "ERROR EN ARCHIVO DE CONFIGURACION, LINEA 2 DE @"},
  };
  for (const auto& c : cases) {
    RunFixture fixture;
    const std::string path = fixture.dir.file("settings.conf");
    // With empty contents nothing is written, so the variable names a file that is not there.
    if (!c.contents.empty()) fixture.dir.write("settings.conf", c.contents);
    fixture.variables["ZORPCOT_CONFIG"] = path;
    fixture.dir.write("out/zorpcot.csv", "previous\r\n");
    // Replaces the first "@" only, and each text must have one: without it find returns npos and
    // replace throws.
    const auto replace = [&](std::string text) { return text.replace(text.find('@'), 1, path); };

    EXPECT_EQ(fixture.run(fixture.argument("S")).outcome, Kind::ended_early);
    EXPECT_EQ(fixture.notices,
              (std::vector<ShownNotice>{{kWarning, "ZORPCOT 4.0", replace(c.notice)}}));
    EXPECT_EQ(slurp(fixture.out + "zorpcoterro.txt"), replace(c.line) + "\r\n");
    EXPECT_FALSE(exists(fixture.out + "zorpcot.csv"));
    // The path is put in before escaping, so that its backslashes are doubled too.
    EXPECT_EQ(slurp(fixture.out + "zorpcot.jsonl"),
              run_line("ended_early", json_escaped(replace(c.line))));
  }
}

}  // namespace
}  // namespace zorpcot
