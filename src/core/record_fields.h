#pragma once

#include "core/shipment_view.h"

namespace zorpcot {

// What separates the fields of a request file record.
inline constexpr char kRecordSeparator = '|';

// How a record of the request file writes one field of the caller's row. A field written as
// held goes out byte for byte, so a separator in it would shift every later field.
enum class FieldWrite {
  left_out,   // not written
  own_place,  // as held, at a place of its own
  joined,     // as held, joined to the field written before it, without a separator
  replaced,   // a value of the record's own is written in its place
};

// How record 02 writes the shipment field: field 1, fields 2, 4 and 5 joined (the unique
// number), fields 6 to 45 with the installation's origin CUIT in place of field 26; the amount
// follows in the record's own form.
constexpr FieldWrite record_02_write(ShipmentField f) {
  if (f == ShipmentField::sales_point || f == ShipmentField::document_number) {
    return FieldWrite::joined;
  }
  if (f == ShipmentField::origin_cuit) return FieldWrite::replaced;
  const bool carried = f >= ShipmentField::departure_date && f <= ShipmentField::last_carried;
  return carried || f == ShipmentField::load_date || f == ShipmentField::number_prefix
             ? FieldWrite::own_place
             : FieldWrite::left_out;
}

// How record 03 writes the item field: fields 2 to 7, the amount in the record's own form in
// place of field 4.
constexpr FieldWrite record_03_write(ItemField f) {
  if (f == ItemField::amount) return FieldWrite::replaced;
  return f >= ItemField::first_carried && f <= ItemField::last_carried ? FieldWrite::own_place
                                                                       : FieldWrite::left_out;
}

// True when the field goes out as the caller wrote it.
constexpr bool written_as_held(FieldWrite write) {
  return write == FieldWrite::own_place || write == FieldWrite::joined;
}

}  // namespace zorpcot
