/*
 * Turns amount text into numeric amounts, for a single item with a check that it can be written
 * and for a whole shipment table in row order.
 */
#include "core/batch.h"

#include "core/conversions.h"

namespace zorpcot {

std::optional<std::int64_t> writable_item_amount(std::string_view text) {
  Amount amount = plain_amount(text);  // the usual case, and a number
  if (!amount) {
    // Blank text passes is_amount, so it reaches read_amount too.
    if (!is_amount(text)) return std::nullopt;
    amount = read_amount(text);
  }
  if (!amount_fits(amount, kItemAmountWidth)) return std::nullopt;
  return amount;
}

std::vector<Amount> shipment_amounts(const EditableTable& shipments) {
  std::vector<Amount> amounts;
  amounts.reserve(shipments.size());
  for (const EditableRow& shipment : shipments) {
    amounts.push_back(read_amount(field(shipment, ShipmentField::amount)));
  }
  return amounts;
}

}  // namespace zorpcot
