// The built zorpcot binary on runs that end before the submission.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/binary_run.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::LoggedNotice;
using test::slurp;
using test::TempDir;

using Binary = test::BinaryRun;

TEST(EarlyEnds, NoticesFilesAndExitStatus) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<LoggedNotice> notices;
  };
  const LoggedNotice usage{"information", "ZORPCOT 4.0  COMPILACION 20230809-01:32:31",
                           "\r\nSINTAXIS DE USO:\r\n\r\n"
                           "Modo de uso: 0=prueba  1=producci\u00f3n  DEFAULT=0\r\n"
                           "Modo silencioso: S=si  N=no  DEFAULT=S\r\n"
                           "Path archivos de entrada: DEFAULT=carpeta corriente\r\n"
                           "Path archivos de salida: DEFAULT=carpeta corriente\r\n"
                           "Imprime: S=si  N=no  DEFAULT=S\r\n\r\n"
                           "VERSION ZORPCOT 4.0\r\nCOMPILACION 20230809-01:32:31\r\n"};
  const LoggedNotice jurisdiction{"warning", "ZORPCOT 4.0", "FALTA INDICAR JURISDICCION..."};
  const Case cases[] = {
      {{}, {usage}},
      {{""}, {usage}},
      {{"/?"}, {jurisdiction}},
      {{"/?,B", "ignored second argument"}, {usage}},
  };
  for (const auto& c : cases) {
    Binary binary;
    const auto result = binary.run(c.arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test::read_notice_log(binary.notices), c.notices);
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
