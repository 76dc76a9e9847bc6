#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/table.h"

namespace zorpcot {

// The unique number of a shipment: header fields 2, 4 and 5 joined without separator.
std::string unique_number(const Row& header);

// The recipient text of a shipment: header field 12, three spaces, field 13.
std::string recipient_text(const Row& header);

// Header field 46 as the Hundredths amount in width 14; asterisks when it does not fit.
std::string header_amount(const Row& header);

// Item field 4 as the Hundredths amount in width 13; asterisks when it does not fit.
std::string item_amount(TextRow item);

// The record 03 amount of each item (item_amount), converted at first use and kept: an item
// is checked before it is written and may go under several shipments. The table must outlive it.
class ItemAmounts {
 public:
  explicit ItemAmounts(const TextTable& items) : items_(items), amounts_(items.size()) {}
  // The amount of the item at the position (0-based).
  const std::string& of(std::size_t item);

 private:
  const TextTable& items_;
  std::vector<std::string> amounts_;  // "" until converted; a converted amount is never empty
};

// The trailer's shipment count: Fixed-width in width 2 without its leading space; "**" from
// 100 on.
std::string shipment_count(std::size_t count);

// True when an amount or count text is the asterisks of a value too wide for its field.
bool overflowed(std::string_view text);

// Each appends the record's fields joined by "|", without line end, to out. Field texts are
// written as held.
// Record 01, the file header.
void append_record_01(std::string& out, std::string_view company_cuit);
// Record 02, one shipment; its amount is header_amount.
void append_record_02(std::string& out, const Row& header);
// Record 03, one item of the shipment just written, with its item_amount at positions 4 and 8.
void append_record_03(std::string& out, TextRow item, std::string_view amount);
// Record 04, the file trailer, with the shipment_count.
void append_record_04(std::string& out, std::size_t shipments);

}  // namespace zorpcot
