#pragma once

#include "core/answer_outcome.h"
#include "core/batch.h"
#include "core/report.h"
#include "core/results_file.h"

namespace zorpcot {

// Writes the results file's line of every shipment of the batch, in file order, and gives how
// many had each verdict. Each shipment takes the answer's entry with its unique number as the
// answer gives it back (as_read_from_answer; the k-th of the batch's shipments with one number
// takes the k-th entry with it): accepted, reprocessed (not processed, with a code 17),
// rejected (not processed otherwise), incomplete (cut off by the answer's end); a shipment
// without an entry, or with no answer at all (null), is not in the answer.
ShipmentCounts record_shipment_results(const Batch& batch, const AnswerOutcome* answer,
                                       Report& report);

}  // namespace zorpcot
