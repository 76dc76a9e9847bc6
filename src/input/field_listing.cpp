#include "input/field_listing.h"

#include "core/conversions.h"

namespace zorpcot {

std::string field_listing(const std::string& heading, const Row& row) {
  std::string listing = heading + "\r\n";
  for (std::size_t k = 1; k <= row.size(); ++k) {
    listing += zero_padded(Number::of(static_cast<std::int64_t>(k)), 2);
    listing += " -> ";
    listing += row[k - 1];
    listing += "\r\n";
  }
  return listing;
}

}  // namespace zorpcot
