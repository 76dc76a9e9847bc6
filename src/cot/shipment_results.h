#pragma once

#include <optional>
#include <vector>

#include "core/answer_outcome.h"
#include "core/batch.h"
#include "core/report.h"
#include "core/results_file.h"

namespace zorpcot {

// The answer's entry of each shipment of the batch, in file order; none for a shipment
// without one. Each shipment takes the entry with its unique number as the answer gives it
// back (as_read_from_answer; the k-th of the batch's shipments with one number takes the k-th
// entry with it).
using ShipmentEntries = std::vector<std::optional<ShipmentOutcome>>;

// The entries of the batch's shipments in the answer; none at all without an answer (null).
ShipmentEntries answer_entries(const Batch& batch, const AnswerOutcome* answer);

// How many of the shipments had each verdict: the entry's, or not_in_answer without one.
ShipmentCounts count_verdicts(const ShipmentEntries& entries);

// Writes the results file's line of every shipment of the batch, in file order, with its
// entry in the answer (null when there is none).
void record_shipment_results(const Batch& batch, const AnswerOutcome* answer,
                             const ShipmentEntries& entries, Report& report);

}  // namespace zorpcot
