#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "run/run_state.h"

namespace zorpcot {

// MAIN: the whole run for one run argument (absent counts as ""). executable_dir locates
// the settings file beside the executable.
RunResult MAIN(const std::optional<std::string>& run_argument, Platform& platform,
               const std::string& executable_dir);

}  // namespace zorpcot
