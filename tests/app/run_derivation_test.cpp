#include "app/run_derivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_paths.h"
#include "support/installation_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using Start = ArgumentSplit::Outcome;

// What is derived once for each kind of argument: the password (position 4, else the settings
// file's) only for a run that submits, the company CUIT from the settings file, the installed
// form pictures beside the executable; a person's help touches nothing and derives no paths.
TEST(RunDerivation, DerivedOnceForEachKindOfArgument) {
  struct Case {
    std::optional<std::string> argument;
    bool settings_file;
    Start start;
    bool asks_help;
    std::string password;
    std::string company_cuit;
    std::string output_file;  // with "/" for this platform's directory separator
  };
  const Case cases[] = {
      {"0,B,,,S,,out", true, Start::settings, false, "123456", "20111111112", "out/zorpcot.csv"},
      {"0,B,, secret ,S,,out", true, Start::settings, false, "secret", "20111111112",
       "out/zorpcot.csv"},
      {"0,B,,secret,S,,out", false, Start::settings, false, "secret", "", "out/zorpcot.csv"},
      {"0, ,,secret,S,,out", true, Start::missing_jurisdiction, false, "", "20111111112",
       "out/zorpcot.csv"},
      {"/?,,,secret", true, Start::missing_jurisdiction, true, "", "", ""},
      {std::nullopt, true, Start::help, true, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.value_or("<absent>"));
    test::TempDir dir;
    const std::string config =
        c.settings_file ? test::write_installation(dir) : dir.file("missing.conf");
    const MapEnvironment environment(
        std::map<std::string, std::string>{{"ZORPCOT_CONFIG", config}});

    const RunDerivation derived =
        derive_run(Secret(c.argument.value_or("")), environment, "/opt/zorpcot/bin/");

    EXPECT_EQ(derived.start, c.start);
    EXPECT_EQ(derived.asks_help, c.asks_help);
    EXPECT_EQ(derived.password.reveal(), c.password);
    EXPECT_EQ(derived.settings.company_cuit, c.company_cuit);
    std::string output_file = c.output_file;
    std::replace(output_file.begin(), output_file.end(), '/', kDirectorySeparator);
    EXPECT_EQ(derived.settings.output_file, output_file);
    EXPECT_EQ(derived.installation.installation.has_value(), c.settings_file);
    EXPECT_EQ(derived.settings.form_picture_dir,
              c.asks_help ? "" : installed_data_directory("/opt/zorpcot/bin/"));
  }
}

}  // namespace
}  // namespace zorpcot
