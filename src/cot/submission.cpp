/*
 * Joins the three stages with &&, so the first to return false keeps the later ones from starting.
 */
#include "cot/submission.h"

#include "cot/answer.h"
#include "cot/request_file.h"
#include "cot/service_submission.h"
#include "run/fault_handler.h"
#include "run/run_context.h"

namespace zorpcot {

bool PIDOCOT(RunContext& run) {
  Operation op("PIDOCOT");
  return write_request_file(run) && submit_request(run) && interpret_answer(run);
}

}  // namespace zorpcot
