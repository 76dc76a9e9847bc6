#include "input/input_limits.h"

#include <set>
#include <string_view>

#include "core/conversions.h"

namespace zorpcot {
namespace {

std::string no_rows(const std::string& path) { return "ARCHIVO SIN LINEAS: " + path; }

// "LINEA 3 DE <path>: 12 CAMPOS, DEBEN SER AL MENOS 50".
std::string short_row(std::size_t line, std::size_t fields, std::size_t needed,
                      const std::string& path) {
  return "LINEA " + std::to_string(line) + " DE " + path + ": " + std::to_string(fields) +
         (fields == 1 ? " CAMPO" : " CAMPOS") + ", DEBEN SER AL MENOS " + std::to_string(needed);
}

// The problem of the first row that fails the test, with its 1-based line.
template <typename Rows, typename IsShort>
std::optional<std::string> first_short_row(const Rows& rows, std::size_t needed,
                                           const std::string& path, IsShort is_short) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (is_short(rows[i])) return short_row(i + 1, rows[i].size(), needed, path);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> long_row_problem(std::optional<std::size_t> first_long_row,
                                            const std::string& path) {
  if (!first_long_row) return std::nullopt;
  return "LINEA " + std::to_string(*first_long_row + 1) + " DE " + path +
         ": MAS DE 4094 CARACTERES";
}

std::optional<std::string> header_file_problem(const TextTable& rows, const std::string& path) {
  if (rows.empty()) return no_rows(path);
  return first_short_row(rows, kShipmentFields, path,
                         [](TextRow row) { return row.size() < kShipmentFields; });
}

std::optional<std::string> items_file_problem(const TextTable& items, const Table& shipments,
                                              const std::string& path) {
  if (items.empty()) return no_rows(path);
  // An item belongs to a shipment when the shipment's key is one of the item key's prefixes:
  // look each prefix up among the keys rather than comparing every item with every shipment.
  std::set<std::string_view> keys;
  for (const Row& shipment : shipments) keys.insert(field(shipment, kShipmentFields));
  const auto matches_a_shipment = [&keys](TextRow item) {
    const std::string_view key = field(item, 1);
    for (std::size_t length = 0; length <= key.size(); ++length) {
      if (keys.count(key.substr(0, length)) != 0) return true;
    }
    return false;
  };
  return first_short_row(items, kItemFields, path, [&](TextRow item) {
    return item.size() < kItemFields && matches_a_shipment(item);
  });
}

}  // namespace zorpcot
