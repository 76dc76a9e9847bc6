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
// written to it, then the output file, the error file (long, then short name), the request copy
// and the answer file, stopping at the first of these that cannot be deleted, which the error
// file and a warning then report (always shown when that line cannot be written). When the
// results file cannot be deleted, the others are still cleared before it is reported, so that
// none of them keeps the earlier run's lines and the report stays in the error file.
ClearedResults clear_every_previous_result(const RunSettings& settings, Report& report);

}  // namespace zorpcot
