#include "core/batch.h"

namespace zorpcot {

std::vector<Amount> shipment_amounts(const Table& shipments) {
  std::vector<Amount> amounts;
  amounts.reserve(shipments.size());
  for (const Row& shipment : shipments) {
    amounts.push_back(read_amount(field(shipment, kShipmentAmountField)));
  }
  return amounts;
}

}  // namespace zorpcot
