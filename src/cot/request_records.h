#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/amount.h"
#include "core/shipment_view.h"
#include "core/table.h"

namespace zorpcot {

// The unique number of a shipment: shipment fields 2, 4 and 5 joined without separator.
std::string unique_number(const EditableRow& shipment);

// The recipient text of a shipment: shipment field 12, three spaces, field 13.
std::string recipient_text(const EditableRow& shipment);

// A shipment's amount as record 02 writes it, in at most 14 characters; nothing when it does
// not fit.
std::optional<std::string> shipment_amount_text(Amount amount);

// The trailer's shipment count: Fixed-width in width 2 without its leading space; "**" from
// 100 on.
std::string shipment_count(std::size_t count);

// True when a count text is the asterisks of a value too wide for its field.
bool overflowed(std::string_view text);

// Each appends the record's fields joined by "|", without line end, to out. Field texts are
// written as held, those record_02_write and record_03_write say.
// Record 01, the file header.
void append_record_01(std::string& out, std::string_view company_cuit);
// Record 02, one shipment, with the origin CUIT at field 26 and its amount text last.
void append_record_02(std::string& out, const EditableRow& shipment, std::string_view origin_cuit,
                      std::string_view amount);
// Record 03, one item of the shipment just written, with its amount text at positions 4 and 8.
void append_record_03(std::string& out, TextRow item, std::string_view amount);
// Record 04, the file trailer, with the shipment_count.
void append_record_04(std::string& out, std::size_t shipments);

}  // namespace zorpcot
