#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorpcot {

// A row of text fields read from a comma-separated file, addressed 1-based.
using Row = std::vector<std::string>;
// Rows in file order.
using Table = std::vector<Row>;

// Field k (1-based) of the row, or "" when the row has fewer fields.
const std::string& field(const Row& row, std::size_t k);

}  // namespace zorpcot
