/*
 * Gives bounds-checked access to a row's fields, where position 0 also yields "".
 */
#include "run/table.h"

namespace zorpcot {

const std::string& field(const Row& row, std::size_t k) {
  static const std::string kEmpty;
  return k >= 1 && k <= row.size() ? row[k - 1] : kEmpty;
}

}  // namespace zorpcot
