#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/installation_file.h"
#include "support/process.h"
#include "support/system_under_test.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// Runs of the built zorpcot (see SystemUnderTest) in a private folder: input, output and
// temporary folders, notices logged to notices.jsonl, a settings file, and the folder as
// working directory and home. The folders are named as the program names them.
struct BinaryRun {
  BinaryRun() { install({}); }

  // Writes the settings file the next runs read.
  void install(InstallationValues values) {
    values.ca_file = system.program_path(values.ca_file);
    write_installation(dir, values);
  }

  // Runs zorpcot with the arguments and the environment, waiting for it to end.
  ProcessResult run(const std::vector<std::string>& arguments,
                    ErrorStream error_stream = ErrorStream::captured) const {
    std::vector<std::string> all = system.leading_arguments();
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_process(system.program(), all, dir.path(), environment, error_stream);
  }

  const SystemUnderTest& system = SystemUnderTest::chosen();
  TempDir dir;
  std::string in = system.program_folder(dir.mkdir("in"));
  std::string out = system.program_folder(dir.mkdir("out"));
  std::string tmp = system.temporary_folder(dir.mkdir("tmp"));
  std::string notices = dir.file("notices.jsonl");
  std::map<std::string, std::string> environment = [this] {
    std::map<std::string, std::string> variables{
        {"ZORPCOT_NOTICES", "file:" + system.program_path(notices)},
        {"ZORPCOT_CONFIG", system.program_path(dir.file("zorpcot.conf"))},
        {"HOME", dir.path()},
        {"PATH", "/usr/bin:/bin"}};
    variables.merge(system.temporary_environment(dir.file("tmp")));
    variables.merge(system.environment());
    return variables;
  }();
};

}  // namespace zorpcot::test
