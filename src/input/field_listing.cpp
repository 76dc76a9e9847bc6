/*
 * Numbers the fields of a row from 1, since the position is incremented before it is formatted; an
 * empty row gives the heading line alone.
 */
#include "input/field_listing.h"

#include "core/conversions.h"

namespace zorpcot {

std::string field_listing(const std::string& heading, const EditableRow& row) {
  std::string listing = heading + "\r\n";
  std::int64_t position = 0;
  for (const std::string& text : row) {
    listing += zero_padded(Number::of(++position), 2);
    listing += " -> ";
    listing += text;
    listing += "\r\n";
  }
  return listing;
}

}  // namespace zorpcot
