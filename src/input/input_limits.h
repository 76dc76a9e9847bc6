#pragma once

#include <optional>
#include <string>

#include "core/shipment_view.h"
#include "core/table.h"
#include "input/delimited_reader.h"

namespace zorpcot {

// The row of the file read from path that cannot be read as the caller wrote it ("LINEA n DE
// <path>: ..."): taking the rest of the file would drop, cut or merge rows. Nothing when there
// is none.
std::optional<std::string> row_problem(const std::optional<RowProblem>& problem,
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
