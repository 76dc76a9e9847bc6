/*
 * Checks how the run's single argument and the environment turn into a RunSettings.
 * split_run_argument cuts the argument into twelve positions, keeps the password apart and says
 * whether to go on, show help or report a missing jurisdiction. derive_settings then interprets
 * the positions and takes the temporary directory from the environment, while read_start_up_values
 * fills further fields from the environment alone. MapEnvironment supplies the variables from a
 * map, so the results do not depend on the machine.
 */
#include "core/run_settings.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zorpcot {
namespace {

using Outcome = ArgumentSplit::Outcome;
using Variables = std::map<std::string, std::string>;

TEST(RunArgument, EarlyEnds) {
  struct Case {
    std::optional<std::string> argument;
    Outcome outcome;
  };
  // An empty argument is help at once. Otherwise a blank second position wins over a help word in
  // the first: "/?" lacks a jurisdiction, "/?,X" is help. Fragments such as "a", "yuda" and "|"
  // ask for help too, whereas "x" goes on to the settings.
  const Case cases[] = {
      {std::nullopt, Outcome::help},
      {"", Outcome::help},
      {"/?", Outcome::missing_jurisdiction},  // the jurisdiction test comes first
      {"/?,X", Outcome::help},
      {"/h,X", Outcome::help},
      {"AYUDA,X", Outcome::help},
      {"ayuda,X", Outcome::help},
      {"a,X", Outcome::help},
      {"yuda,X", Outcome::help},
      {"|,X", Outcome::help},
      {" /? ,X", Outcome::help},
      {"0,B", Outcome::settings},
      {"1,B", Outcome::settings},
      {",B", Outcome::settings},
      {"x,B", Outcome::settings},
      {"0, ,x", Outcome::missing_jurisdiction},
      {"0,\t", Outcome::missing_jurisdiction},
      {"0", Outcome::missing_jurisdiction},
      {",", Outcome::missing_jurisdiction},
  };
  for (const auto& c : cases) {
    // An absent argument is passed as "", so the first two cases make the same call and differ in
    // the failure message alone.
    EXPECT_EQ(split_run_argument(c.argument.value_or(""), "123456").outcome, c.outcome)
        << "argument [" << c.argument.value_or("<absent>") << "]";
  }
}

TEST(RunArgument, SplitsAtEveryCommaAndFillsDefaults) {
  // The password's position is held apart from the others, which leave it empty.
  const auto split = split_run_argument("0,B", "123456");
  // Index 3, the password's place, stays empty. The defaults are S at indexes 4, 7, 8 and 9, N at
  // 10 and "cot" at 11.
  const std::vector<std::string> expected = {"0", "B", "",  "",  "S", "",
                                             "",  "S", "S", "S", "N", "cot"};
  EXPECT_EQ(split.positions, expected);
  EXPECT_EQ(split.password.reveal(), "123456");

  // The fourth position holds nothing but spaces and counts as not given, so the password falls
  // back to "pw". The empty ninth and tenth positions become S.
  const auto spaced = split_run_argument(" 1 ,B , x ,  ,N, in , out ,n,,, S ,name,13,14", "pw");
  const std::vector<std::string> kept = {" 1 ",   "B ", " x ", "",  "N",   " in ",
                                         " out ", "n",  "S",   "S", " S ", "name"};
  EXPECT_EQ(spaced.positions, kept);  // nothing trimmed here; positions 13 and 14 ignored
  EXPECT_EQ(spaced.password.reveal(), "pw");
  // A password that is given keeps its outer spaces.
  EXPECT_EQ(split_run_argument("0,B,, se cret ,N", "pw").password.reveal(), " se cret ");

  // Short arguments are filled up to twelve entries, so later code can index any position.
  EXPECT_EQ(split_run_argument("0,B,", "p").positions.size(), 12u);
}

// This is not a plain comparison without regard to case: "Ss" is on, but "SS" and "sS" are off.
// Outer spaces are ignored, and an empty text is off, so defaults have to be filled in before a
// flag is read.
TEST(RunArgument, FlagRule) {
  struct Case {
    const char* text;
    bool on;
  };
  const Case cases[] = {{"S", true},   {"s", true},   {"Ss", true},  {" S ", true},
                        {"SS", false}, {"Si", false}, {"SI", false}, {"si", false},
                        {"N", false},  {"1", false},  {"", false},   {"sS", false}};
  for (const auto& c : cases) EXPECT_EQ(flag_on(c.text), c.on) << "[" << c.text << "]";
}

TEST(RunSettings, DerivedFromPositionsAndEnvironment) {
  MapEnvironment environment(Variables{{"TEMP", "/var/tmp/x"}});
  RunSettings settings;
  derive_settings(split_run_argument("1,B,,,N", "123456").positions, environment, settings);
  EXPECT_EQ(settings.mode, ServiceMode::production);
  EXPECT_EQ(settings.jurisdiction, "B");
  EXPECT_FALSE(settings.silent);
  // The argument ends at its fifth position, so these four flags come from the defaults S, S, S
  // and N.
  EXPECT_TRUE(settings.print);
  EXPECT_TRUE(settings.choose_printer);
  EXPECT_TRUE(settings.preview);
  EXPECT_FALSE(settings.pdf);
  EXPECT_EQ(settings.pdf_name, "cot");
  EXPECT_EQ(settings.temp_dir, "/var/tmp/x/");  // any letter case, not upper-cased
  // Without an input or output directory the names stay bare and refer to the current folder.
  EXPECT_EQ(settings.header_file, "zorpcotcabe.csv");
  EXPECT_EQ(settings.error_file, "zorpcoterro.txt");

  // The same object is filled again, so values of the first call must be overwritten: the empty
  // first position turns production back into test. The input directory lacks its final slash and
  // the output directory has one; both give a single slash.
  derive_settings(split_run_argument(",B,, secret ,S,/data/in,/data/out/", "x").positions,
                  environment, settings);
  EXPECT_EQ(settings.mode, ServiceMode::test);
  EXPECT_TRUE(settings.silent);
  EXPECT_EQ(settings.header_file, "/data/in/zorpcotcabe.csv");
  EXPECT_EQ(settings.header_file_short, "/data/in/zpcotcab.csv");
  EXPECT_EQ(settings.items_file, "/data/in/zorpcotarti.csv");
  EXPECT_EQ(settings.items_file_short, "/data/in/zpcotart.csv");
  EXPECT_EQ(settings.output_file, "/data/out/zorpcot.csv");
  EXPECT_EQ(settings.request_copy_file, "/data/out/cotpedido.txt");
  EXPECT_EQ(settings.answer_file, "/data/out/cotrespuesta.xml");
}

TEST(RunSettings, Directories) {
  EXPECT_EQ(normalised_directory(""), "");
  EXPECT_EQ(normalised_directory("."), "./");
  EXPECT_EQ(normalised_directory("/data"), "/data/");
  EXPECT_EQ(normalised_directory("/data/"), "/data/");
  // A forward slash is the one ending recognised, so a path ending in a backslash still gets a
  // slash added.
  EXPECT_EQ(normalised_directory("C:\\data\\"), "C:\\data\\/");
}

TEST(RunSettings, TemporaryDirectory) {
  struct Case {
    std::map<std::string, std::string> variables;
    const char* directory;
  };
  // TEMP is found in either spelling and goes before TMPDIR; "/tmp/" is used when neither is set.
  const Case cases[] = {
      {{{"temp", "/t"}}, "/t/"},
      {{{"Temp", "/t/"}, {"TMPDIR", "/other"}}, "/t/"},
      {{{"TMPDIR", "/other"}}, "/other/"},
      {{}, "/tmp/"},
  };
  for (const auto& c : cases) {
    RunSettings settings;
    derive_settings(split_run_argument("0,B", "").positions, MapEnvironment(c.variables), settings);
    EXPECT_EQ(settings.temp_dir, c.directory);
  }
}

TEST(RunSettings, StartUpValues) {
  struct Case {
    const char* debug;
    bool on;
  };
  // Unlike the S flags, this value is not trimmed: "SI " and " si" leave debug off.
  const Case cases[] = {{"si", true},   {"Si", true},   {"SI", true}, {"SI ", false},
                        {" si", false}, {"SIM", false}, {"", false}};
  for (const auto& c : cases) {
    RunSettings settings;
    read_start_up_values(MapEnvironment(Variables{{"debug", c.debug}}), settings);
    EXPECT_EQ(settings.debug, c.on) << "[" << c.debug << "]";
  }
  RunSettings settings;
  // Variable names match whatever their letter case, and the values keep their spaces.
  read_start_up_values(
      MapEnvironment(
          Variables{{"ZORPPTOVTACOT", "0003 "}, {"zorpplantacot", " 1"}, {"ZorpPuertaCot", "0"}}),
      settings);
  EXPECT_EQ(settings.default_sales_point, "0003 ");
  EXPECT_EQ(settings.default_plant, " 1");
  EXPECT_EQ(settings.default_door, "0");
  EXPECT_EQ(settings.version_title, "ZORPCOT 4.0");
}

TEST(UsageNotice, TitleAndWindows1252Text) {
  EXPECT_EQ(usage_title(), "ZORPCOT 4.0  COMPILACION 20230809-01:32:31");
  // The ó is the single byte 0xF3; the n after it is no hex digit, so the escape ends there
  // without splitting the literal.
  EXPECT_EQ(usage_text(),
            "\r\nSINTAXIS DE USO:\r\n\r\n"
            "Modo de uso: 0=prueba  1=producci\xF3n  DEFAULT=0\r\n"
            "Modo silencioso: S=si  N=no  DEFAULT=S\r\n"
            "Path archivos de entrada: DEFAULT=carpeta corriente\r\n"
            "Path archivos de salida: DEFAULT=carpeta corriente\r\n"
            "Imprime: S=si  N=no  DEFAULT=S\r\n\r\n"
            "VERSION ZORPCOT 4.0\r\n"
            "COMPILACION 20230809-01:32:31\r\n");
}

}  // namespace
}  // namespace zorpcot
