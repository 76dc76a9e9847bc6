#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer_outcome.h"
#include "core/receipt_outcome.h"
#include "platform/clock.h"

namespace zorpcot {

// How a run ended, as the results file and the exit status tell it.
enum class RunOutcome {
  submitted,             // the service answered the batch (granting all, some or none)
  input_refused,         // an input file missing, or refused before anything was sent
  connection_failed,     // no answer: the connection failed or the exchange passed its bounds
  error_answer,          // the service's error answer (no company CUIT in it)
  missing_jurisdiction,  // the run argument names no jurisdiction
  ended_early,           // any other end before the answer (results, settings, request file)
  usage_shown,           // the run argument asked for the usage notice: no results file
};

// How many shipments had each verdict, indexed by ShipmentVerdict.
struct ShipmentCounts {
  std::array<std::size_t, kShipmentVerdicts> of{};
  std::size_t& operator[](ShipmentVerdict verdict) { return of[static_cast<std::size_t>(verdict)]; }
  std::size_t operator[](ShipmentVerdict verdict) const {
    return of[static_cast<std::size_t>(verdict)];
  }
  // True when there are shipments and every one of them was accepted or reprocessed.
  bool all_granted() const;
};

// One shipment's line: where the caller wrote it and what became of it. Texts are
// Windows-1252, as the run holds them.
struct ShipmentResult {
  std::size_t line = 0;                      // in the header file, from 1
  std::string_view written_document_number;  // field 5 as the caller wrote it
  std::string_view sent_document_number;     // field 5 as the request file carries it
  std::string_view unique_number;
  std::string_view recipient;
  ShipmentVerdict verdict = ShipmentVerdict::not_in_answer;
  std::string_view cot;        // the shipment's own, whole; "" when none
  std::string_view batch_cot;  // the answer's numeroComprobante
  std::string_view integrity_code;
  std::span<const ShipmentError> errors;  // as the answer gives them
};

// The run's own line, the last of the file.
struct RunSummary {
  RunOutcome outcome = RunOutcome::ended_early;
  std::string request_file;  // the request file's name; "" when none was written
  LocalTime started;
  LocalTime ended;
  ShipmentCounts counts;
  ReceiptOutcome receipt;
  std::span<const std::string> error_lines;  // every line this run gave the error file
};

// The results file's line (JSON, UTF-8, without line end) for a shipment, and for the run.
std::string shipment_results_line(const ShipmentResult& shipment);
std::string run_results_line(const RunSummary& run);

}  // namespace zorpcot
