#pragma once

#include <string>

#include "core/answer_outcome.h"

namespace zorpcot::test {

// A shipment the service accepted, with its COT.
inline ShipmentOutcome accepted_shipment(const std::string& unique_number, const std::string& cot) {
  return ShipmentOutcome{unique_number, true, cot, {}};
}

// A shipment the service answered as reprocessed (code 17), with its COT.
inline ShipmentOutcome reprocessed_shipment(const std::string& unique_number,
                                            const std::string& cot) {
  return ShipmentOutcome{unique_number, false, cot, {{"17", "", true}}};
}

}  // namespace zorpcot::test
