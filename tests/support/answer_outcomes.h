#pragma once

#include <string>
#include <string_view>

#include "core/answer_outcome.h"

namespace zorpcot::test {

// A shipment the service accepted, with its COT.
inline ShipmentOutcome accepted_shipment(std::string_view unique_number, std::string_view cot) {
  return ShipmentOutcome{unique_number, true, cot, {}};
}

// A shipment the service answered as reprocessed (code 17), with its COT.
inline ShipmentOutcome reprocessed_shipment(std::string_view unique_number, std::string_view cot) {
  static const ShipmentError kReprocessed[] = {{"17", "", true}};
  return ShipmentOutcome{unique_number, false, cot, kReprocessed};
}

// The same outcome (answer, error, COT and integrity code) without its shipments.
inline AnswerOutcome without_shipments(const AnswerOutcome& outcome) {
  AnswerOutcome bare{std::string(outcome.answer())};
  bare.service_error = outcome.service_error;
  bare.cot_number = outcome.cot_number;
  bare.integrity_code = outcome.integrity_code;
  return bare;
}

}  // namespace zorpcot::test
