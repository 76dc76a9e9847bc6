/*
 * Pairs shipments with the answer's entries by unique number; the counts and the results lines
 * both come from that pairing. answer_entries runs first and gives one slot per shipment, at the
 * shipment's index. An empty slot becomes not_in_answer through verdict_of in both users, so
 * counts and lines agree.
 */
#include "cot/shipment_results.h"

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fault_handler.h"
#include "core/shipment_view.h"
#include "cot/answer.h"
#include "cot/request_records.h"

namespace zorpcot {
namespace {

// The verdict of a shipment with the entry, if any.
ShipmentVerdict verdict_of(const std::optional<ShipmentOutcome>& entry) {
  return entry ? verdict(*entry) : ShipmentVerdict::not_in_answer;
}

}  // namespace

ShipmentEntries answer_entries(const Batch& batch, const AnswerOutcome* answer) {
  ShipmentEntries entries(batch.shipments.size());
  if (!answer) return entries;
  // Shipment indexes queued by number. If shipments 0 and 2 share one, its queue is {0, 2}: the
  // first entry goes to 0, the second to 2, and a third finds the queue empty and is skipped.
  std::unordered_map<std::string, std::deque<std::size_t>> waiting;  // in file order
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    // Keyed by the number's form in the answer, since the lookup below uses the entry's own text.
    waiting[as_read_from_answer(unique_number(batch.shipments[i]))].push_back(i);
  }
  for (std::size_t j = 0; j < answer->shipment_count(); ++j) {
    const ShipmentOutcome entry = answer->shipment(j);
    const auto found = waiting.find(std::string(entry.unique_number));
    if (found == waiting.end() || found->second.empty()) continue;
    entries[found->second.front()] = entry;
    found->second.pop_front();
  }
  return entries;
}

ShipmentCounts count_verdicts(const ShipmentEntries& entries) {
  ShipmentCounts counts;
  for (const std::optional<ShipmentOutcome>& entry : entries) ++counts[verdict_of(entry)];
  return counts;
}

void record_shipment_results(const Batch& batch, const AnswerOutcome* answer,
                             const ShipmentEntries& entries, Report& report) {
  Operation op("record_shipment_results");
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    const EditableRow& shipment = batch.shipments[i];
    const std::string unique = unique_number(shipment);
    const std::string recipient = recipient_text(shipment);
    ShipmentResult result;
    result.line = i + 1;
    // The number from the input file, saved by read_batch before complete_shipment replaced the
    // field with the generated one sent.
    result.written_document_number = batch.written_document_numbers[i];
    result.sent_document_number = field(shipment, ShipmentField::document_number);
    result.unique_number = unique;
    result.recipient = recipient;
    if (answer) {
      result.batch_cot = answer->cot_number;
      result.integrity_code = answer->integrity_code;
    }
    result.verdict = verdict_of(entries[i]);
    if (entries[i]) {
      result.cot = entries[i]->cot;
      result.errors = entries[i]->errors;
    }
    report.results_line(shipment_results_line(result));
  }
}

}  // namespace zorpcot
