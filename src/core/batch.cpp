#include "core/batch.h"

#include <utility>

namespace zorpcot {

Batch make_batch(Table shipments, TextTable items) {
  Batch batch{std::move(shipments), std::move(items), {}, {}};
  batch.shipment_amounts.reserve(batch.shipments.size());
  for (const Row& shipment : batch.shipments) {
    batch.shipment_amounts.push_back(read_amount(field(shipment, kShipmentAmountField)));
  }
  batch.item_amounts.reserve(batch.items.size());
  for (std::size_t j = 0; j < batch.items.size(); ++j) {
    batch.item_amounts.push_back(read_amount(batch.items.field(j, kItemAmountField)));
  }
  return batch;
}

}  // namespace zorpcot
