#pragma once

#include <string>

#include "core/report.h"
#include "core/run_settings.h"

namespace zorpcot {

// What clear_every_previous_result cleared.
struct ClearedResults {
  bool results_file = false;  // this run's lines can go to the results file
  bool all = false;
};

// Deletes the previous run's results file first, so that every later end of the run can be
// written to it, then the other result files (clear_previous_results). When the results file
// cannot be deleted, the others are still cleared before it is reported, so that none of them
// keeps the earlier run's lines and the report stays in the error file.
ClearedResults clear_every_previous_result(const RunSettings& settings, Report& report);

}  // namespace zorpcot
