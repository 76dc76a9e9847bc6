#include "cot/request_records.h"

#include <cstdint>

#include "run/conversions.h"

namespace zorpcot {
namespace {

constexpr int kHeaderAmountWidth = 14;
constexpr int kItemAmountWidth = 13;
constexpr int kCountWidth = 2;

void append_field(std::string& out, std::string_view text) {
  out += '|';
  out += text;
}

}  // namespace

std::string unique_number(const Row& header) {
  return field(header, 2) + field(header, 4) + field(header, 5);
}

std::string recipient_text(const Row& header) {
  return field(header, 12) + "   " + field(header, 13);
}

std::string header_amount(const Row& header) {
  return hundredths_amount(field(header, 46), kHeaderAmountWidth);
}

std::string item_amount(TextRow item) {
  return hundredths_amount(field(item, 4), kItemAmountWidth);
}

const std::string& ItemAmounts::of(std::size_t item) {
  std::string& amount = amounts_[item];
  if (amount.empty()) amount = item_amount(items_[item]);
  return amount;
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

void append_record_02(std::string& out, const Row& header) {
  out += "02";
  append_field(out, field(header, 1));
  out += '|';
  out += field(header, 2);
  out += field(header, 4);
  out += field(header, 5);
  for (std::size_t k = 6; k <= 45; ++k) append_field(out, field(header, k));
  append_field(out, header_amount(header));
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
