#pragma once

#include "core/installation.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// What a stage is given, over fakes, for testing it in-process, with a private folder for its
// files. The fake network fails the test when a connection is attempted.
struct StageRun {
  TempDir dir;
  FakePlatform fake;
  RunSettings settings;
  Installation installation;
  Report report{fake.notices, settings};
};

}  // namespace zorpcot::test
