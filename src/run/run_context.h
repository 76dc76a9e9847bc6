#pragma once

#include "platform/platform.h"
#include "run/installation.h"
#include "run/report.h"
#include "run/run_settings.h"
#include "run/run_state.h"

namespace zorpcot {

// What every stage works on: the settings, the state it fills, the installation's constants,
// the platform and the reporting point. Owned by the run sequence for one run.
struct RunContext {
  RunSettings& settings;
  RunState& state;
  const Installation& installation;
  Platform& platform;
  Report& report;
};

}  // namespace zorpcot
