#pragma once

#include <string>

#include "core/results_file.h"
#include "platform/platform.h"
#include "platform/secrets.h"

namespace zorpcot {

// Produces the receipt of the last run in the run argument's output folder again, from that
// folder's results file alone, through the run argument's channel, with the reprint mark; reads
// no input file and sends nothing. In the folder's turn like a run, it clears nothing: it
// appends its problems to the error file and, when the results file holds a complete run, its
// own line to the results file. Refused, with an error-file line and nothing drawn: no results
// file, one that is not as this program writes it, a run that obtained no COT, a run of another
// jurisdiction or mode than the argument's, and an argument without a jurisdiction. The usage
// notice as for a run (refused, touching no file). executable_dir as for run.
ReprintOutcome reprint(const Secret& run_argument, Platform& platform,
                       const std::string& executable_dir);

}  // namespace zorpcot
