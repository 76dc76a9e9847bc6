#pragma once

#include <optional>
#include <string>

#include "core/shipment_view.h"
#include "core/table.h"

namespace zorpcot {

// A row longer than the reader's window, at its 0-based position in the file read from path:
// the reader cut it into pieces that would pass for rows of their own, so the file cannot be
// used. Nothing when there is none.
std::optional<std::string> long_row_problem(std::optional<std::size_t> first_long_row,
                                            const std::string& path);

// Why the header file read from path cannot be used: no rows, or the first row with fewer
// than 50 fields (its 1-based line); nothing when it can.
std::optional<std::string> header_file_problem(const TextTable& rows, const std::string& path);

// A row with too few fields: its line (1-based) and its field count.
struct ShortRow {
  std::size_t line;
  std::size_t fields;
};

// Why the items file read from path cannot be used: no rows, or the first row with fewer
// than 7 fields among those written (whose field 1 begins with the item key, field 50, of some
// shipment); nothing when it can. Rows that match no shipment are never written and may be
// shorter.
std::optional<std::string> items_file_problem(std::size_t rows,
                                              const std::optional<ShortRow>& first_short_row,
                                              const std::string& path);

}  // namespace zorpcot
