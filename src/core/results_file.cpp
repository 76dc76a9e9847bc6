#include "core/results_file.h"

#include "util/json_text.h"

namespace zorpcot {
namespace {

const char* verdict_name(ShipmentVerdict verdict) {
  switch (verdict) {
    case ShipmentVerdict::accepted:
      return "accepted";
    case ShipmentVerdict::reprocessed:
      return "reprocessed";
    case ShipmentVerdict::rejected:
      return "rejected";
    case ShipmentVerdict::incomplete:
      return "incomplete";
    case ShipmentVerdict::not_in_answer:
      break;
  }
  return "not_in_answer";
}

const char* outcome_name(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::submitted:
      return "submitted";
    case RunOutcome::input_refused:
      return "input_refused";
    case RunOutcome::connection_failed:
      return "connection_failed";
    case RunOutcome::error_answer:
      return "error_answer";
    case RunOutcome::missing_jurisdiction:
      return "missing_jurisdiction";
    case RunOutcome::usage_shown:
      return "usage_shown";
    case RunOutcome::ended_early:
      break;
  }
  return "ended_early";
}

// ,"key":"text" with the text as a JSON string.
std::string text_member(const char* key, std::string_view text) {
  return std::string(",\"") + key + "\":" + json_text(text);
}

std::string errors_array(std::span<const ShipmentError> errors) {
  std::string out = "[";
  for (const ShipmentError& error : errors) {
    if (out.size() > 1) out += ',';
    out += "{\"code\":" + json_text(error.code) + ",\"text\":" + json_text(error.description) + "}";
  }
  return out + "]";
}

std::string counts_object(const ShipmentCounts& counts) {
  std::string out = "{";
  for (std::size_t i = 0; i < kShipmentVerdicts; ++i) {
    if (i > 0) out += ',';
    out += std::string("\"") + verdict_name(static_cast<ShipmentVerdict>(i)) +
           "\":" + std::to_string(counts.of[i]);
  }
  return out + "}";
}

const char* receipt_state_name(ReceiptOutcome::State state) {
  switch (state) {
    case ReceiptOutcome::State::printed:
      return "printed";
    case ReceiptOutcome::State::pdf:
      return "pdf";
    case ReceiptOutcome::State::not_printed:
      return "not_printed";
    case ReceiptOutcome::State::cancelled:
      return "cancelled";
    case ReceiptOutcome::State::not_asked:
      break;
  }
  return "not_asked";
}

// {"state":...} with the path of a PDF file, the reason it did not come out, and the form
// picture left out, each only where it applies.
std::string receipt_object(const ReceiptOutcome& receipt) {
  std::string out = std::string("{\"state\":\"") + receipt_state_name(receipt.state) + "\"";
  if (receipt.state == ReceiptOutcome::State::pdf) out += text_member("path", receipt.path);
  if (receipt.state == ReceiptOutcome::State::not_printed) {
    out += text_member("reason", receipt.reason);
  }
  if (!receipt.missing_form_picture.empty()) {
    out += text_member("missing_form_picture", receipt.missing_form_picture);
  }
  return out + "}";
}

std::string lines_array(std::span<const std::string> lines) {
  std::string out = "[";
  for (const std::string& line : lines) {
    if (out.size() > 1) out += ',';
    out += json_text(line);
  }
  return out + "]";
}

}  // namespace

bool ShipmentCounts::all_granted() const {
  std::size_t total = 0;
  std::size_t granted = 0;
  for (std::size_t i = 0; i < kShipmentVerdicts; ++i) {
    total += of[i];
    if (grants_cot(static_cast<ShipmentVerdict>(i))) granted += of[i];
  }
  return total > 0 && granted == total;
}

std::string shipment_results_line(const ShipmentResult& shipment) {
  return "{\"record\":\"shipment\",\"line\":" + std::to_string(shipment.line) +
         text_member("document_number", shipment.written_document_number) +
         text_member("document_number_sent", shipment.sent_document_number) +
         text_member("unique_number", shipment.unique_number) +
         text_member("recipient", shipment.recipient) + ",\"outcome\":\"" +
         verdict_name(shipment.verdict) + "\"" + text_member("cot", shipment.cot) +
         text_member("batch_cot", shipment.batch_cot) +
         text_member("integrity_code", shipment.integrity_code) +
         ",\"errors\":" + errors_array(shipment.errors) + "}";
}

std::string run_results_line(const RunSummary& run) {
  std::size_t shipments = 0;
  for (const std::size_t count : run.counts.of) shipments += count;
  return std::string("{\"record\":\"run\",\"outcome\":\"") + outcome_name(run.outcome) + "\"" +
         text_member("request_file", run.request_file) +
         text_member("started", iso_8601(run.started)) + text_member("ended", iso_8601(run.ended)) +
         ",\"shipments\":" + std::to_string(shipments) +
         ",\"counts\":" + counts_object(run.counts) +
         ",\"receipt\":" + receipt_object(run.receipt) +
         ",\"error_lines\":" + lines_array(run.error_lines) + "}";
}

}  // namespace zorpcot
