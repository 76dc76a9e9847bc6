#include "core/shipment_view.h"

#include <utility>

namespace zorpcot {

namespace {

// Field k (1-based) of the row, or "" when the row is shorter.
const std::string& field_at(const EditableRow& row, std::size_t k) {
  static const std::string kEmpty;
  return k <= row.size() ? row[k - 1] : kEmpty;
}

}  // namespace

const std::string& field(const EditableRow& shipment, ShipmentField f) {
  return field_at(shipment, position(f));
}

const std::string& field(const EditableRow& item, ItemField f) {
  return field_at(item, position(f));
}

void set_field(EditableRow& shipment, ShipmentField f, std::string value) {
  shipment[position(f) - 1] = std::move(value);
}

}  // namespace zorpcot
