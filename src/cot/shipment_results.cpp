#include "cot/shipment_results.h"

#include <algorithm>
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

// The answer's entry of each shipment of the batch, if any.
std::vector<std::optional<std::size_t>> answer_entries(const Batch& batch,
                                                       const AnswerOutcome& answer) {
  std::unordered_map<std::string, std::deque<std::size_t>> waiting;  // in file order
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    waiting[as_read_from_answer(unique_number(batch.shipments[i]))].push_back(i);
  }
  std::vector<std::optional<std::size_t>> entries(batch.shipments.size());
  for (std::size_t j = 0; j < answer.shipment_count(); ++j) {
    const auto found = waiting.find(std::string(answer.shipment(j).unique_number));
    if (found == waiting.end() || found->second.empty()) continue;
    entries[found->second.front()] = j;
    found->second.pop_front();
  }
  return entries;
}

ShipmentVerdict verdict_of(const ShipmentOutcome& entry) {
  if (!entry.complete) return ShipmentVerdict::incomplete;
  if (entry.accepted) return ShipmentVerdict::accepted;
  const bool reprocessed = std::ranges::any_of(
      entry.errors, [](const ShipmentError& error) { return error.reprocessed; });
  return reprocessed ? ShipmentVerdict::reprocessed : ShipmentVerdict::rejected;
}

}  // namespace

ShipmentCounts record_shipment_results(const Batch& batch, const AnswerOutcome* answer,
                                       Report& report) {
  Operation op("record_shipment_results");
  const std::vector<std::optional<std::size_t>> entries =
      answer ? answer_entries(batch, *answer)
             : std::vector<std::optional<std::size_t>>(batch.shipments.size());
  ShipmentCounts counts;
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    const EditableRow& shipment = batch.shipments[i];
    const std::string unique = unique_number(shipment);
    const std::string recipient = recipient_text(shipment);
    ShipmentResult result;
    result.line = i + 1;
    result.written_document_number = batch.written_document_numbers[i];
    result.sent_document_number = field(shipment, ShipmentField::document_number);
    result.unique_number = unique;
    result.recipient = recipient;
    if (answer) {
      result.batch_cot = answer->cot_number;
      result.integrity_code = answer->integrity_code;
    }
    if (entries[i]) {
      const ShipmentOutcome entry = answer->shipment(*entries[i]);
      result.verdict = verdict_of(entry);
      result.cot = entry.cot;
      result.errors = entry.errors;
    }
    ++counts[result.verdict];
    report.results_line(shipment_results_line(result));
  }
  return counts;
}

}  // namespace zorpcot
