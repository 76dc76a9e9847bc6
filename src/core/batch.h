#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/amount.h"
#include "core/delimited_row.h"
#include "core/item_index.h"
#include "core/shipment_view.h"
#include "core/table.h"
#include "platform/files.h"

namespace zorpcot {

// The characters an item's amount may take in the request file.
inline constexpr int kItemAmountWidth = 13;

// An item written under some shipment: where its row lies in the items file, and its amount.
struct BatchItem {
  std::uint64_t offset : 48;  // of the row's first byte
  std::uint64_t length : 16;  // of the row, its terminator included (at most 4096 bytes)
  std::int64_t hundredths;    // its amount; 0 when it is one of the amount problems
};

// An item field that cannot be written as it stands: field 4 when it is not a number
// (is_amount) or its amount does not fit in kItemAmountWidth characters; a field record 03
// writes as held when it holds the record separator.
struct ItemFieldProblem {
  std::size_t item;  // its position among the batch's items
  std::size_t line;  // its line (1-based) in the items file
  ItemField field;
  std::string text;  // the field's
};

// One batch of shipments as the input files give it: a shipment row per line of the header
// file (completed by the input stage) with its amount, read once; and the items file, held
// open, with each item written under some shipment, which the request file reads again there.
struct Batch {
  EditableTable shipments;
  std::vector<Amount> shipment_amounts;  // one per shipment, in the same order
  File items_file;
  std::string items_path;                                    // the name it was read under
  TextEncoding items_encoding = TextEncoding::windows_1252;  // how its rows are read
  std::vector<BatchItem> items;                              // in file order
  ItemIndex item_index;  // the items of each shipment key, numbered as in items
  std::vector<ItemFieldProblem> item_amount_problems;     // in item order
  std::vector<ItemFieldProblem> item_separator_problems;  // in item order, then field order
  std::vector<std::string> written_document_numbers;      // field 5 of each shipment as written
};

// The amount of an item whose field 4 holds the text, when it can be written: a number whose
// digits fit in kItemAmountWidth characters.
std::optional<std::int64_t> writable_item_amount(std::string_view text);

// The amounts of the shipments, read.
std::vector<Amount> shipment_amounts(const EditableTable& shipments);

}  // namespace zorpcot
