#pragma once

#include <string>

#include "app/run_derivation.h"
#include "core/report.h"
#include "core/results_file.h"
#include "platform/platform.h"
#include "platform/secrets.h"

namespace zorpcot {

// The problem of a run argument without a jurisdiction.
inline constexpr char kMissingJurisdiction[] = "FALTA INDICAR JURISDICCION...";

// Says MODO DEBUG in debug mode; shows the usage notice the argument asks for, or the missing
// jurisdiction of a person's ask for help; true for those two, which touch no file.
bool answered_help(const RunDerivation& derived, Report& report);

// How a run ended, and the verdicts of its shipments.
struct RunResult {
  RunOutcome outcome = RunOutcome::missing_jurisdiction;
  ShipmentCounts counts;  // the shipments' verdicts; none when the batch was not read
};

// The whole run for one run argument (empty when there is none): derives the settings, clears the
// previous results, checks the input files, then reads the batch, writes and posts the
// request file, records the answer's outcome and prints the receipt; at last, unless the
// previous results file could not be cleared, it writes the results file: a line per shipment
// of the batch read, then the run's line. executable_dir locates the settings file beside the
// executable and the installed form pictures.
RunResult run(const Secret& run_argument, Platform& platform, const std::string& executable_dir);

}  // namespace zorpcot
