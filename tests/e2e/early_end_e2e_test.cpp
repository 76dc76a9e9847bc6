// The built zorpcot binary on runs that end before the submission.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;
using test::TempDir;

using Binary = test::BinaryRun;

// The usage notice, in Spanish whatever the user's language.
const LoggedNotice kUsageNotice{"information", "ZORPCOT 4.0  COMPILACION 20230809-01:32:31",
                                "\r\nSINTAXIS DE USO:\r\n\r\n"
                                "Modo de uso: 0=prueba  1=producci\u00f3n  DEFAULT=0\r\n"
                                "Modo silencioso: S=si  N=no  DEFAULT=S\r\n"
                                "Path archivos de entrada: DEFAULT=carpeta corriente\r\n"
                                "Path archivos de salida: DEFAULT=carpeta corriente\r\n"
                                "Imprime: S=si  N=no  DEFAULT=S\r\n\r\n"
                                "VERSION ZORPCOT 4.0\r\nCOMPILACION 20230809-01:32:31\r\n"};

TEST(EarlyEnds, NoticesFilesAndExitStatus) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<LoggedNotice> notices;
  };
  const LoggedNotice jurisdiction{"warning", "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."};
  const Case cases[] = {
      {{}, {kUsageNotice}},
      {{""}, {kUsageNotice}},
      {{"/?"}, {jurisdiction}},
      {{"/?,B", "ignored second argument"}, {kUsageNotice}},
  };
  for (const auto& c : cases) {
    Binary binary;
    const auto result = binary.run(c.arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test::read_notice_log(binary.notices), c.notices);
  }
}

// A person at a console asks with exactly one argument "--help" or "--version": the answer goes
// to standard output with status 0 (also where the status tells the outcome), no notice and no
// file touched. Any other command line is a run, whose argument lacks the jurisdiction here.
TEST(EarlyEnds, HelpAndVersionAtTheConsole) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output_start;  // "" for a run
  };
  const Case cases[] = {
      {{"--version"}, "zorpcot 4.0"},
      {{"--help"}, "Usage: zorpcot \"<run argument>\""},
      {{"--version", "x"}, ""},
      {{"--help", "--version"}, ""},
      {{"--Version"}, ""},
      {{" --help"}, ""},
  };
  const LoggedNotice jurisdiction{"warning", "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    Binary binary;
    binary.environment["ZORPCOT_EXIT_STATUS"] = "outcome";
    binary.dir.write("zorpcoterro.txt", "previous\r\n");
    const auto result = binary.run(c.arguments);
    if (c.output_start.empty()) {
      EXPECT_EQ(result.exit_status, 2) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(test::read_notice_log(binary.notices), std::vector<LoggedNotice>{jurisdiction});
      continue;
    }
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(c.output_start, 0), 0u) << result.out;
    EXPECT_FALSE(test::exists(binary.notices));
    EXPECT_EQ(slurp(binary.dir.file("zorpcoterro.txt")), "previous\r\n");
  }
  Binary binary;
  const std::string eol = binary.system.windows() ? "\r\n" : "\n";  // the console's line end
  EXPECT_EQ(binary.run({"--version"}).out, "zorpcot 4.0" + eol);
  const std::string help = binary.run({"--help"}).out;
  EXPECT_NE(help.find("\"/?,X\""), std::string::npos) << help;
}

// --help speaks the user's language: Spanish from the catalogue beside the program when the
// locale asks for it (LC_ALL, else LC_MESSAGES, else LANG; LANGUAGE's list unless the locale is
// C), English otherwise. The text goes out in UTF-8 when the locale says so, else (and on
// Windows, to a file or pipe) in Windows-1252; the usage notice stays as it is.
TEST(EarlyEnds, HelpInTheUsersLanguage) {
  const std::string spanish =
      "Uso: zorpcot \"<argumento de corrida>\"\n"
      "     zorpcot --reprint \"<argumento de corrida>\"\n"
      "     zorpcot --help | --version\n"
      "\n"
      "Obtiene los c\u00f3digos de operaci\u00f3n de traslado (COT) del lote de remitos de la\n";
  const std::string spanish_position =
      "   1  modo: 0 servicio de prueba, 1 servicio de producci\u00f3n                  [0]\n";
  const std::string english =
      "Usage: zorpcot \"<run argument>\"\n"
      "       zorpcot --reprint \"<run argument>\"\n"
      "       zorpcot --help | --version\n"
      "\n"
      "Obtains transport operation codes (COT) for the batch of shipments in the\n";
  const std::string english_position =
      "   1  mode: 0 test service, 1 production service                            [0]\n";
  struct Case {
    std::map<std::string, std::string> variables;
    bool in_spanish;
    bool utf8;  // on Linux; Windows writes Windows-1252 to a pipe
  };
  const Case cases[] = {
      {{{"LANG", "es_AR.UTF-8"}}, true, true},
      {{{"LANG", "C"}}, false, true},
      {{}, false, true},
      {{{"LANG", "es_AR.UTF-8"}, {"LC_ALL", "C"}}, false, true},
      {{{"LANG", "C"}, {"LC_MESSAGES", "es_ES.utf8"}}, true, true},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "es_AR:es"}}, true, true},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "es"}}, false, true},
      {{{"LANG", "es_AR.ISO-8859-1"}}, true, false},
      {{{"LANG", "fr_FR.UTF-8"}}, false, true},
  };
  for (const Case& c : cases) {
    Binary binary;
    std::string trace;
    for (const auto& [name, value] : c.variables) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    for (const auto& [name, value] : c.variables) binary.environment[name] = value;
    const bool utf8 = c.utf8 && !binary.system.windows();
    const auto expected = [&binary, utf8](const std::string& text) {
      std::string bytes(text);
      if (!utf8) bytes.resize(utf8_to_windows_1252(text, bytes.data()).value());
      if (!binary.system.windows()) return bytes;
      std::string with_cr;  // the console's line ends
      for (const char b : bytes) with_cr += b == '\n' ? std::string("\r\n") : std::string(1, b);
      return with_cr;
    };
    const auto result = binary.run({"--help"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(expected(c.in_spanish ? spanish : english), 0), 0u) << result.out;
    EXPECT_NE(result.out.find(expected(c.in_spanish ? spanish_position : english_position)),
              std::string::npos)
        << result.out;
    EXPECT_EQ(binary.run({"/?,B"}).exit_status, 0);
    EXPECT_EQ(test::read_notice_log(binary.notices), std::vector<LoggedNotice>{kUsageNotice});
  }
}

TEST(EarlyEnds, MissingHeaderFileInASilentRun) {
  Binary binary;
  binary.dir.write("out/zorpcot.csv", "previous\r\n");
  const auto result = binary.run({"0,B,,,S," + binary.in + "," + binary.out});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(
      test::read_notice_log(binary.notices),
      (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0",
                                  "FALTA ARCHIVO CABECERA\r\n" + binary.in +
                                      "zorpcotcabe.csv O\r\n" + binary.in + "zpcotcab.csv"}}));
  EXPECT_EQ(slurp(binary.out + "zorpcoterro.txt"), "FALTA ARCHIVO CABECERA\r\n");
  EXPECT_FALSE(test::exists(binary.out + "zorpcot.csv"));
}

// The calling application must not read the previous batch's results as this run's: a run
// without jurisdiction clears them from the output folder it names and says why in the error
// file. A person asking for help (position 1) touches no file.
TEST(EarlyEnds, MissingJurisdictionClearsThePreviousResults) {
  const char* const results[] = {"zorpcot.csv", "zorpcoterro.txt", "cotpedido.txt",
                                 "cotrespuesta.xml"};
  const LoggedNotice jurisdiction{"warning", "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."};
  for (const bool help : {false, true}) {
    SCOPED_TRACE(help ? "help" : "caller's run");
    Binary binary;
    for (const char* name : results) binary.dir.write(std::string("out/") + name, "previous\r\n");
    binary.dir.write("zorpcot.csv", "previous\r\n");  // in the working folder
    const auto result =
        binary.run({(help ? "/?" : "0") + std::string(",,,,S,") + binary.in + "," + binary.out});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test::read_notice_log(binary.notices), std::vector<LoggedNotice>{jurisdiction});
    EXPECT_EQ(slurp(binary.dir.file("zorpcot.csv")), "previous\r\n");
    if (help) {
      for (const char* name : results) EXPECT_TRUE(test::exists(binary.out + name)) << name;
      continue;
    }
    EXPECT_FALSE(test::exists(binary.out + "zorpcot.csv"));
    EXPECT_FALSE(test::exists(binary.out + "cotpedido.txt"));
    EXPECT_FALSE(test::exists(binary.out + "cotrespuesta.xml"));
    EXPECT_EQ(slurp(binary.out + "zorpcoterro.txt"), "FALTA INDICAR JURISDICCION...\r\n");
  }
}

TEST(EarlyEnds, RelativeDirectoriesAreTakenFromTheWorkingDirectory) {
  Binary binary;
  binary.dir.write("in/zorpcotcabe.csv", "x\r\n");
  const auto result = binary.run({"0,B,,,N,in,out"});
  const std::string in = std::string("in") + binary.system.separator();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test::read_notice_log(binary.notices),
            (std::vector<LoggedNotice>{{"warning", "ZORPCOT 4.0",
                                        "FALTA ARCHIVO ARTICULOS\r\n" + in +
                                            "zorpcotarti.csv O\r\n" + in + "zpcotart.csv"}}));
  EXPECT_EQ(slurp(binary.out + "zorpcoterro.txt"), "FALTA ARCHIVO ARTICULOS\r\n");
}

TEST(EarlyEnds, ConsoleNoticesWhenNoKindIsChosen) {
  Binary binary;
  // On Windows no choice means message boxes: there the console is chosen by name.
  if (binary.system.windows()) {
    binary.environment["ZORPCOT_NOTICES"] = "console";
  } else {
    binary.environment.erase("ZORPCOT_NOTICES");
  }
  const auto result = binary.run({"/?"});
  EXPECT_EQ(result.exit_status, 0);
  const std::string eol = binary.system.windows() ? "\r\n" : "\n";  // the console's line end
  EXPECT_EQ(result.err,
            "[warning] ZORPCOT 4.0" + eol + "FALTA INDICAR JURISDICCION..." + eol + eol);
}

}  // namespace
}  // namespace zorpcot
