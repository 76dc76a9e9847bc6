#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/installation_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// Runs of the built zorpcot binary in a private folder: input, output and temporary folders,
// notices logged to notices.jsonl, a settings file, and the folder as working directory and
// home.
struct BinaryRun {
  BinaryRun() { install({}); }

  // Writes the settings file the next runs read.
  void install(const InstallationValues& values) { write_installation(dir, values); }

  // Runs zorpcot with the arguments and the environment, waiting for it to end.
  ProcessResult run(const std::vector<std::string>& arguments) const {
    return run_process(ZORPCOT_BINARY, arguments, dir.path(), environment);
  }

  TempDir dir;
  std::string in = dir.mkdir("in") + "/";
  std::string out = dir.mkdir("out") + "/";
  std::string tmp = dir.mkdir("tmp") + "/";
  std::string notices = dir.file("notices.jsonl");
  std::map<std::string, std::string> environment{{"ZORPCOT_NOTICES", "file:" + notices},
                                                 {"ZORPCOT_CONFIG", dir.file("zorpcot.conf")},
                                                 {"TMPDIR", tmp},
                                                 {"HOME", dir.path()},
                                                 {"PATH", "/usr/bin:/bin"}};
};

}  // namespace zorpcot::test
