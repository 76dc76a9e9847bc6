#pragma once

#include "app/run_sequence.h"
#include "platform/environment.h"

namespace zorpcot {

// The process exit status after the run. 0 whatever the outcome, as calling applications
// expect, unless ZORPCOT_EXIT_STATUS is "outcome": then 0 when every shipment was accepted or
// reprocessed, 2 when the input was refused, the jurisdiction is missing or the usage notice
// was asked for, 3 when the connection failed, 4 when the answer left a shipment without a COT
// or was an error answer, and 1 for any other early end (as after a fault).
int exit_status(const RunResult& result, const Environment& environment);

// The process exit status after a reprint: 0, unless ZORPCOT_EXIT_STATUS is "outcome": then 0
// when the receipt was drawn again (the results file tells what became of it) and 2 when the
// reprint was refused or the usage notice asked for.
int exit_status(ReprintOutcome outcome, const Environment& environment);

}  // namespace zorpcot
