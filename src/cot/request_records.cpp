#include "cot/request_records.h"

#include <cstdint>

#include "core/conversions.h"

namespace zorpcot {
namespace {

constexpr int kShipmentAmountWidth = 14;
constexpr int kCountWidth = 2;
constexpr std::size_t kOriginCuitField = 26;

void append_field(std::string& out, std::string_view text) {
  out += '|';
  out += text;
}

}  // namespace

std::string unique_number(const Row& shipment) {
  return field(shipment, 2) + field(shipment, 4) + field(shipment, 5);
}

std::string recipient_text(const Row& shipment) {
  return field(shipment, 12) + "   " + field(shipment, 13);
}

std::optional<std::string> shipment_amount_text(Amount amount) {
  return amount_text(amount, kShipmentAmountWidth);
}

std::string shipment_count(std::size_t count) {
  const std::string text = fixed_width(Number::of(static_cast<std::int64_t>(count)), kCountWidth);
  return text.front() == ' ' ? text.substr(1) : text;
}

bool overflowed(std::string_view text) { return text.starts_with('*'); }

void append_record_01(std::string& out, std::string_view company_cuit) {
  out += "01";
  append_field(out, company_cuit);
}

void append_record_02(std::string& out, const Row& shipment, std::string_view origin_cuit,
                      std::string_view amount) {
  out += "02";
  append_field(out, field(shipment, 1));
  out += '|';
  out += field(shipment, 2);
  out += field(shipment, 4);
  out += field(shipment, 5);
  for (std::size_t k = 6; k <= 45; ++k) {
    append_field(out, k == kOriginCuitField ? origin_cuit : std::string_view(field(shipment, k)));
  }
  append_field(out, amount);
}

void append_record_03(std::string& out, TextRow item, std::string_view amount) {
  out += "03";
  append_field(out, field(item, 2));
  append_field(out, field(item, 3));
  append_field(out, amount);
  append_field(out, field(item, 5));
  append_field(out, field(item, 6));
  append_field(out, field(item, 7));
  append_field(out, amount);  // position 8 repeats the amount, not item field 8
}

void append_record_04(std::string& out, std::size_t shipments) {
  out += "04";
  append_field(out, shipment_count(shipments));
}

}  // namespace zorpcot
