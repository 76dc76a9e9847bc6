/*
 * Maps how a run or a reprint ended to the process exit status; both overloads return 0 unless
 * ZORPCOT_EXIT_STATUS is exactly "outcome".
 */
#include "app/exit_status.h"

namespace zorpcot {

int exit_status(const RunResult& result, const Environment& environment) {
  if (environment.get("ZORPCOT_EXIT_STATUS") != "outcome") return 0;
  switch (result.outcome) {
    case RunOutcome::submitted:
      // Shares 4 with error_answer, so the status alone cannot tell them apart.
      return result.counts.all_granted() ? 0 : 4;
    case RunOutcome::input_refused:
    case RunOutcome::missing_jurisdiction:
    case RunOutcome::usage_shown:
      return 2;
    case RunOutcome::connection_failed:
      return 3;
    case RunOutcome::error_answer:
      return 4;
    // Leaves the switch for the final 1, which also covers unlisted values.
    case RunOutcome::ended_early:
      break;
  }
  return 1;
}

int exit_status(ReprintOutcome outcome, const Environment& environment) {
  if (environment.get("ZORPCOT_EXIT_STATUS") != "outcome") return 0;
  return outcome == ReprintOutcome::reprinted ? 0 : 2;
}

}  // namespace zorpcot
