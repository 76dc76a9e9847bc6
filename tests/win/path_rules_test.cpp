// The Windows rules for directories, the temporary folder, the PDF path and the settings file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/installation.h"
#include "core/run_settings.h"
#include "platform/environment.h"
#include "platform/system_paths.h"
#include "receipt/pdf_path.h"

namespace zorpcot {
namespace {

using Variables = std::map<std::string, std::string>;

TEST(WindowsPaths, DirectoriesGetABackslash) {
  struct Case {
    const char* directory;
    const char* normalised;
  };
  // An empty directory stays empty, so that a file name put after it remains relative; a lone
  // backslash would mean the drive root. "C:" needs its backslash because without one it means the
  // current folder of that drive. A forward slash does not count as an ending.
  const Case cases[] = {{"", ""},
                        {"C:", "C:\\"},
                        {".", ".\\"},
                        {"C:\\data", "C:\\data\\"},
                        {"C:\\data\\", "C:\\data\\"},
                        {"C:\\data/", "C:\\data/\\"}};
  for (const Case& c : cases) EXPECT_EQ(normalised_directory(c.directory), c.normalised);
}

TEST(WindowsPaths, FileNamesFollowTheDirectories) {
  RunSettings settings;
  derive_settings(split_run_argument(",B,,pw,S,C:\\data,C:\\out\\", "x").positions,
                  MapEnvironment(Variables{}), settings);
  EXPECT_EQ(settings.header_file, "C:\\data\\zorpcotcabe.csv");
  EXPECT_EQ(settings.items_file_short, "C:\\data\\zpcotart.csv");
  EXPECT_EQ(settings.output_file, "C:\\out\\zorpcot.csv");
  EXPECT_EQ(settings.answer_file, "C:\\out\\cotrespuesta.xml");
}

TEST(WindowsPaths, TemporaryDirectoryIsTempUpperCasedWithABackslash) {
  struct Case {
    Variables variables;
    const char* directory;
  };
  // "temp" and "TEMP" both supply the folder, so the variable's name is matched without regard to
  // case, as Windows does.
  const Case cases[] = {
      {{{"temp", "c:\\users\\ana\\temp"}}, "C:\\USERS\\ANA\\TEMP\\"},
      {{{"TEMP", "C:\\T\\"}}, "C:\\T\\\\"},  // no test for a backslash already there
      {{{"TMPDIR", "C:\\other"}}, "\\"},     // only "temp" counts; unset gives the drive root
      {{}, "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporary_directory(MapEnvironment(c.variables)), c.directory);
  }
}

TEST(WindowsPaths, PdfFilePath) {
  const std::string documents = "C:\\Users\\ana\\Documents";
  struct Case {
    const char* name;
    std::string path;
  };
  // The extension is cut at a dot after the last backslash, so the dot in "sal.ida" survives while
  // ".old" is replaced. A name without a backslash goes under the documents folder, and an empty
  // one becomes "list".
  const Case cases[] = {
      {"cot", documents + "\\cot.pdf"},
      {"", documents + "\\list.pdf"},
      {"cot.old", documents + "\\cot.pdf"},
      {"C:\\salida\\cot", "C:\\salida\\cot.pdf"},
      {"C:\\sal.ida\\cot.old", "C:\\sal.ida\\cot.pdf"},
      {"C:/salida/cot", documents + "\\C:/salida/cot.pdf"},  // only a backslash names a folder
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_file_path(c.name, documents), c.path) << c.name;
}

TEST(WindowsPaths, SettingsFileBesideTheExecutableThenProgramData) {
  EXPECT_EQ(system_settings_file(MapEnvironment(Variables{{"ProgramData", "D:\\Datos"}})),
            "D:\\Datos\\zorpcot\\zorpcot.conf");
  EXPECT_EQ(system_settings_file(MapEnvironment(Variables{})),
            "C:\\ProgramData\\zorpcot\\zorpcot.conf");
  // The executable's folder given here does not exist, so no settings file is found there and the
  // path falls back to ProgramData. Its trailing backslash must not be doubled.
  EXPECT_EQ(installation_path(MapEnvironment(Variables{{"PROGRAMDATA", "E:\\PD\\"}}),
                              "C:\\no\\such\\folder\\"),
            "E:\\PD\\zorpcot\\zorpcot.conf");
}

}  // namespace
}  // namespace zorpcot
