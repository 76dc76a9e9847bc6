/*
 * Serializes shipments, a run and a reprint into one-line JSON objects by joining strings. Small
 * helpers build the nested objects and arrays, and the three line functions put them together in a
 * fixed key order. That order is a contract with the results reader, which checks the keys of each
 * line and of the receipt page by name, place and kind, so a key added, renamed or moved here
 * needs the same change in the reader's tables. Free text goes through json_text, while the fixed
 * names are put between quotes as they are.
 */
#include "core/results_file.h"

#include "util/json_text.h"

namespace zorpcot {
namespace {

// not_in_answer leaves the switch by break and shares the final return, so a value outside the
// enumeration also gets a name and not a null pointer, which the string concatenations could not
// take.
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

// ,"key":"text" with the text as a JSON string.
std::string text_member(const char* key, std::string_view text) {
  // The leading comma means a member made here cannot come first in an object, so callers write
  // the first key themselves. The key is not escaped and must be a plain literal.
  return std::string(",\"") + key + "\":" + json_text(text);
}

std::string errors_array(std::span<const ShipmentError> errors) {
  std::string out = "[";
  for (const ShipmentError& error : errors) {
    // The opening bracket is already in the text, so a size above 1 means an element came before;
    // an empty span gives [].
    if (out.size() > 1) out += ',';
    out += "{\"code\":" + json_text(error.code) + ",\"text\":" + json_text(error.description) + "}";
  }
  return out + "]";
}

std::string counts_object(const ShipmentCounts& counts) {
  std::string out = "{";
  for (std::size_t i = 0; i < kShipmentVerdicts; ++i) {
    if (i > 0) out += ',';
    // The index is cast straight to a verdict, so the verdicts must be numbered from 0 to
    // kShipmentVerdicts - 1 without gaps; a number without a case would repeat the key
    // not_in_answer. Zero counts are written too.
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
  // Independent of the state: a receipt that was printed can also name a picture it lacks.
  if (!receipt.missing_form_picture.empty()) {
    out += text_member("missing_form_picture", receipt.missing_form_picture);
  }
  return out + "}";
}

// A shipment line of the page, its recipient null when it has none.
std::string line_object(const ReceiptLine& line) {
  // An absent recipient becomes null and an empty one "", a difference the reader keeps. The
  // conditionals need their parentheses because + binds tighter than ?:.
  return "{\"unique_number\":" + json_text(line.unique_number) +
         ",\"reprocessed\":" + (line.reprocessed ? "true" : "false") +
         text_member("cot", line.cot) +
         ",\"recipient\":" + (line.recipient ? json_text(*line.recipient) : "null") + "}";
}

// The page's values and lines; null without a page. The mode and the jurisdiction are the run
// line's own keys.
std::string page_object(const ReceiptContent* page) {
  if (!page) return "null";
  std::string lines = "[";
  for (const ReceiptLine& line : page->lines) {
    if (lines.size() > 1) lines += ',';
    lines += line_object(line);
  }
  return "{\"company_cuit\":" + json_text(page->company_cuit) +
         text_member("batch_cot", page->batch_cot) +
         text_member("integrity_code", page->integrity_code) +
         text_member("load_date", page->load_date) +
         text_member("departure_date", page->departure_date) +
         text_member("vehicle", page->vehicle) + text_member("trailer", page->trailer) +
         ",\"lines\":" + lines + "]}";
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

// A new outcome that a run line may carry needs its name here and an entry in the reader's
// known_outcome, or the reader refuses the line.
const char* run_outcome_name(RunOutcome outcome) {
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

const char* mode_name(ServiceMode mode) {
  return mode == ServiceMode::production ? "production" : "test";
}

const char* reprint_outcome_name(ReprintOutcome outcome) {
  return outcome == ReprintOutcome::reprinted ? "reprinted" : "refused";
}

bool ShipmentCounts::all_granted() const {
  std::size_t total = 0;
  std::size_t granted = 0;
  for (std::size_t i = 0; i < kShipmentVerdicts; ++i) {
    total += of[i];
    if (grants_cot(static_cast<ShipmentVerdict>(i))) granted += of[i];
  }
  // Without the total > 0 test an empty batch would pass as 0 == 0. With 2 accepted and 1
  // reprocessed, 3 == 3 holds; one rejected more makes it 3 against 4.
  return total > 0 && granted == total;
}

// The reader expects the line numbers to run 1, 2, 3 without gaps, so these lines must be written
// in that order and before the run's line.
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
  // The total is summed from the counts, and the reader compares it with the shipment lines it has
  // passed: 2 accepted and 1 rejected give 3, which needs exactly three such lines before this
  // one.
  std::size_t shipments = 0;
  for (const std::size_t count : run.counts.of) shipments += count;
  return std::string("{\"record\":\"run\",\"outcome\":\"") + run_outcome_name(run.outcome) + "\"" +
         text_member("jurisdiction", run.jurisdiction) + ",\"mode\":\"" + mode_name(run.mode) +
         "\"" + text_member("request_file", run.request_file) +
         text_member("started", iso_8601(run.started)) + text_member("ended", iso_8601(run.ended)) +
         ",\"shipments\":" + std::to_string(shipments) +
         ",\"counts\":" + counts_object(run.counts) +
         ",\"receipt\":" + receipt_object(run.receipt) +
         ",\"receipt_page\":" + page_object(run.page) +
         ",\"error_lines\":" + lines_array(run.error_lines) + "}";
}

// The reader takes this record only after a run line, and nothing but further reprints after that.
std::string reprint_results_line(const ReprintSummary& reprint) {
  return std::string("{\"record\":\"reprint\",\"outcome\":\"") +
         reprint_outcome_name(reprint.outcome) + "\"" +
         text_member("started", iso_8601(reprint.started)) +
         text_member("ended", iso_8601(reprint.ended)) +
         ",\"receipt\":" + receipt_object(reprint.receipt) +
         ",\"error_lines\":" + lines_array(reprint.error_lines) + "}";
}

}  // namespace zorpcot
