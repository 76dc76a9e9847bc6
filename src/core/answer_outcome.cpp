#include "core/answer_outcome.h"

namespace zorpcot {

std::vector<GrantedCot> granted_cots(const AnswerOutcome& outcome) {
  std::vector<GrantedCot> granted;
  for (const ShipmentOutcome& shipment : outcome.shipments) {
    if (shipment.accepted) {
      granted.push_back({shipment.unique_number, false, shipment.cot});
      continue;
    }
    for (const ShipmentError& error : shipment.errors) {
      if (error.reprocessed) granted.push_back({shipment.unique_number, true, shipment.cot});
    }
  }
  return granted;
}

}  // namespace zorpcot
