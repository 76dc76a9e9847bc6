#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch.h"
#include "core/table.h"
#include "platform/files.h"

namespace zorpcot {

// The rows of a batch's items read again from the items file, each cut as it was when the
// batch was read. Rows that lie close together are read in one piece, so that items grouped by
// shipment are read sequentially, a piece at a time.
class ItemRows {
 public:
  // Reads the rows of the items from the file, whose rows are in the encoding; the file and
  // the items must outlive this.
  ItemRows(File& file, const std::vector<BatchItem>& items, TextEncoding encoding);

  // One row to read again: the item's position among the batch's items, and the number of the
  // key its field 1 must still begin with.
  struct Visit {
    std::uint32_t item;
    std::uint32_t key;
  };

  // Hands the row of each item visited (in item order, an item as often as it is listed) to
  // visit. Stops and gives false at the first row that is no longer what the batch recorded
  // (the file shrank or was rewritten since): not read whole, of another length, its field 1
  // not beginning with its key, or another amount.
  bool visit(const std::vector<Visit>& visits, const std::vector<std::string_view>& keys,
             const std::function<void(const Visit&, TextRow row)>& visit);

 private:
  // Reads the bytes from begin to end into the piece buffer; false when the file ends first.
  bool read_piece(std::uint64_t begin, std::uint64_t end);
  // Cuts the item's row from the piece that begins at begin into row_; false when it is no
  // longer the row the batch recorded under the key.
  bool cut_recorded_row(const BatchItem& item, std::uint64_t begin, std::string_view key);

  File& file_;
  const std::vector<BatchItem>& items_;
  TextEncoding encoding_;
  std::unique_ptr<char[]> piece_;
  TextTable row_;          // the row being visited, alone
  std::string converted_;  // a UTF-8 row converted
};

}  // namespace zorpcot
