#pragma once

#include <cstddef>
#include <vector>

#include "core/amount.h"
#include "core/table.h"

namespace zorpcot {

// The field of a shipment row, and of an item row, that holds its amount.
inline constexpr std::size_t kShipmentAmountField = 46;
inline constexpr std::size_t kItemAmountField = 4;

// One batch of shipments as the input files give it: a shipment row per line of the header
// file (completed by the input stage), an item row per line of the items file, and the amount
// of every row, read once.
struct Batch {
  Table shipments;
  TextTable items;
  std::vector<Amount> shipment_amounts;  // one per shipment, in the same order
  std::vector<Amount> item_amounts;      // one per item, in the same order
};

// The batch of these rows, with their amounts read.
Batch make_batch(Table shipments, TextTable items);

}  // namespace zorpcot
