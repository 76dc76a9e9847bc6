#pragma once

#include "run/installation.h"
#include "run/report.h"
#include "run/run_context.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

// A run context over fakes for testing one stage in-process, with a private folder for its
// files. The fake network fails the test when a connection is attempted.
struct StageRun {
  TempDir dir;
  FakePlatform fake;
  RunSettings settings;
  RunState state;
  Installation installation;
  Report report{fake.notices, settings};
  RunContext run{settings, state, installation, fake.platform, report};
};

}  // namespace zorpcot::test
