#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer_outcome.h"
#include "core/receipt_content.h"
#include "core/receipt_outcome.h"
#include "core/run_settings.h"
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

// The run's own line, after the shipments' lines.
struct RunSummary {
  RunOutcome outcome = RunOutcome::ended_early;
  std::string jurisdiction;  // as the run argument gives it
  ServiceMode mode = ServiceMode::test;
  std::string request_file;  // the request file's name; "" when none was written
  LocalTime started;
  LocalTime ended;
  ShipmentCounts counts;
  ReceiptOutcome receipt;
  // What the receipt page shows, when the run obtained a COT (whether or not it printed it);
  // nullptr otherwise.
  const ReceiptContent* page = nullptr;
  std::span<const std::string> error_lines;  // every line this run gave the error file
};

// How a reprint of the run's receipt ended: drawn through the channel (see the receipt for what
// became of it), or refused with nothing drawn.
enum class ReprintOutcome { reprinted, refused };

// A reprint's own line, appended after the run's lines and any earlier reprint's.
struct ReprintSummary {
  ReprintOutcome outcome = ReprintOutcome::refused;
  LocalTime started;
  LocalTime ended;
  ReceiptOutcome receipt;
  std::span<const std::string> error_lines;  // every line this reprint gave the error file
};

// The results file's line (JSON, UTF-8, without line end) for a shipment, for the run, and for
// a reprint.
std::string shipment_results_line(const ShipmentResult& shipment);
std::string run_results_line(const RunSummary& run);
std::string reprint_results_line(const ReprintSummary& reprint);

// The names the results file gives the run outcomes, the service modes and the reprint outcomes.
const char* run_outcome_name(RunOutcome outcome);
const char* mode_name(ServiceMode mode);
const char* reprint_outcome_name(ReprintOutcome outcome);

}  // namespace zorpcot
