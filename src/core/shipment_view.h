#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/table.h"

namespace zorpcot {

// The fields of a shipment row (a line of the header file), at their positions as the file
// format numbers them (1-based). Fields 3, 7 to 11, 14 to 25, 27 to 42 and 49 have no use of
// their own: those from departure_date to last_carried go into record 02 unchanged.
enum class ShipmentField : std::size_t {
  load_date = 1,        // today's Compact date; request file name; receipt
  number_prefix = 2,    // first part of the unique number
  sales_point = 4,      // second part of the unique number; installation default
  document_number = 5,  // generated; third part of the unique number; request sequence
  departure_date = 6,   // today's Compact date; receipt; the first field record 02 carries
  recipient = 12,       // the recipient text's first part
  recipient_more = 13,  // the recipient text's second part
  origin_cuit = 26,     // record 02 writes the installation's origin CUIT in its place
  vehicle = 43,         // receipt
  trailer = 44,         // receipt
  last_carried = 45,    // the last field record 02 carries
  amount = 46,          // the shipment's amount
  plant = 47,           // request file name; installation default
  door = 48,            // request file name; installation default
  item_key = 50,        // the prefix of the keys of the shipment's items
};
// The fields every shipment row must carry: the input stage writes plant and door, the
// request file reads the item key.
inline constexpr std::size_t kShipmentFields = 50;

// The fields of an item row (a line of the items file), numbered likewise. Fields 3, 5 and 6
// have no use of their own: those from first_carried to last_carried go into record 03
// unchanged but for the amount; field 8 is never read.
enum class ItemField : std::size_t {
  key = 1,            // belongs to every shipment whose item key begins it
  first_carried = 2,  // the first field record 03 carries
  amount = 4,         // the item's amount
  last_carried = 7,   // the last field record 03 carries
};
// The fields every item row written under a shipment must carry.
inline constexpr std::size_t kItemFields = 7;

// The field's position, for texts that name it.
constexpr std::size_t position(ShipmentField f) { return static_cast<std::size_t>(f); }
constexpr std::size_t position(ItemField f) { return static_cast<std::size_t>(f); }

// The field after f.
constexpr ShipmentField next(ShipmentField f) { return ShipmentField(position(f) + 1); }
constexpr ItemField next(ItemField f) { return ItemField(position(f) + 1); }

// The shipment's field, or "" when the row is shorter.
const std::string& field(const EditableRow& shipment, ShipmentField f);
// Sets the shipment's field; the row has it (kShipmentFields).
void set_field(EditableRow& shipment, ShipmentField f, std::string value);
// The item's field, or "" when the row is shorter.
const std::string& field(const EditableRow& item, ItemField f);
inline std::string_view field(TextRow item, ItemField f) { return item.field(position(f)); }

}  // namespace zorpcot
