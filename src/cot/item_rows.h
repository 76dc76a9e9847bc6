#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
  // Reads the rows of the items from the file; both must outlive this.
  ItemRows(File& file, const std::vector<BatchItem>& items);

  // Hands the row of the item at each position (in increasing order) to visit, with the
  // position. Throws std::runtime_error when a row can no longer be read whole.
  void visit(const std::vector<std::size_t>& positions,
             const std::function<void(std::size_t position, TextRow row)>& visit);

 private:
  // Reads the bytes from begin to end into the piece buffer.
  void read_piece(std::uint64_t begin, std::uint64_t end);

  File& file_;
  const std::vector<BatchItem>& items_;
  std::unique_ptr<char[]> piece_;
  TextTable row_;  // the row being visited, alone
};

}  // namespace zorpcot
