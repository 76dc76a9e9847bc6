#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/batch.h"
#include "core/item_index.h"
#include "core/table.h"
#include "input/delimited_reader.h"
#include "input/input_limits.h"
#include "platform/files.h"

namespace zorpcot {

// What one pass over the items file finds: the file, held open, and its name; how many rows it has
// and the row that cannot be read as written, if any (the pass stops there); the items written
// under some shipment, filed by shipment key, with where each lies and its amount, the amounts that
// cannot be written, the fields written as held that hold the record separator, and the first of
// these items with too few fields; and the fields of the file's first row.
struct ItemScan {
  File file;
  std::string path;
  TextEncoding encoding = TextEncoding::windows_1252;
  std::size_t rows = 0;
  std::optional<RowProblem> problem;
  std::vector<BatchItem> items;
  ItemIndex index;
  std::vector<ItemFieldProblem> amount_problems;
  std::vector<ItemFieldProblem> separator_problems;
  std::optional<ShortRow> first_short_row;
  EditableRow first_row;
};

// Reads the items file at path in one pass, rows cut as read_delimited_rows cuts them (a
// second pass when the file turns out to be UTF-8), holding only what writing the items needs: an
// item is written under every shipment whose key (field 50) its field 1 begins with. A file that
// cannot be opened has no rows.
ItemScan scan_items(const std::string& path, const EditableTable& shipments);

// The batch of the shipments and the items found, with the shipments' amounts read (the
// document numbers as written are the input stage's to add).
Batch make_batch(EditableTable shipments, ItemScan items);

}  // namespace zorpcot
