/*
 * Builds the text of the four record kinds by appending to a string the caller owns; nothing is
 * written to disk here. Records 02 and 03 walk their fields in order and ask a per-field rule how
 * to write each one. Amounts arrive already formatted, and line ends are left to the caller.
 */
#include "cot/request_records.h"

#include <cstdint>

#include "core/conversions.h"
#include "core/record_fields.h"

namespace zorpcot {
namespace {

constexpr int kShipmentAmountWidth = 14;
constexpr int kCountWidth = 2;

void append_field(std::string& out, std::string_view text) {
  out += kRecordSeparator;
  out += text;
}

}  // namespace

std::string unique_number(const EditableRow& shipment) {
  return field(shipment, ShipmentField::number_prefix) +
         field(shipment, ShipmentField::sales_point) +
         field(shipment, ShipmentField::document_number);
}

std::string recipient_text(const EditableRow& shipment) {
  return field(shipment, ShipmentField::recipient) + "   " +
         field(shipment, ShipmentField::recipient_more);
}

std::optional<std::string> shipment_amount_text(Amount amount) {
  return amount_text(amount, kShipmentAmountWidth);
}

// A count below 10 comes out padded, so its leading space is cut: 7 gives " 7" and then "7", while
// 12 stays "12".
std::string shipment_count(std::size_t count) {
  const std::string text = fixed_width(Number::of(static_cast<std::int64_t>(count)), kCountWidth);
  return text.front() == ' ' ? text.substr(1) : text;
}

bool overflowed(std::string_view text) { return text.starts_with('*'); }

void append_record_01(std::string& out, std::string_view company_cuit) {
  out += "01";
  append_field(out, company_cuit);
}

void append_record_02(std::string& out, const EditableRow& shipment, std::string_view origin_cuit,
                      std::string_view amount) {
  out += "02";
  for (ShipmentField f = ShipmentField::load_date; position(f) <= kShipmentFields; f = next(f)) {
    const FieldWrite write = record_02_write(f);
    if (write == FieldWrite::left_out) continue;
    // A joined field follows the one before it without a separator, so the two read as one. A
    // replaced field still gets its separator, then the origin CUIT.
    if (write != FieldWrite::joined) out += kRecordSeparator;
    out += write == FieldWrite::replaced ? origin_cuit : std::string_view(field(shipment, f));
  }
  append_field(out, amount);
}

void append_record_03(std::string& out, TextRow item, std::string_view amount) {
  out += "03";
  for (ItemField f = ItemField::key; position(f) <= kItemFields; f = next(f)) {
    // A field left out takes its separator with it, so the fields after it move up one position.
    const FieldWrite write = record_03_write(f);
    if (write == FieldWrite::left_out) continue;
    append_field(out, write == FieldWrite::replaced ? amount : field(item, f));
  }
  append_field(out, amount);  // the last position repeats the amount, not the item's next field
}

void append_record_04(std::string& out, std::size_t shipments) {
  out += "04";
  append_field(out, shipment_count(shipments));
}

}  // namespace zorpcot
