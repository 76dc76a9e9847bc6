#pragma once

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

}  // namespace zorpcot::test
