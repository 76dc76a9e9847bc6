#include "input/input_limits.h"

#include <algorithm>

#include "run/conversions.h"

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
template <typename IsShort>
std::optional<std::string> first_short_row(const Table& rows, std::size_t needed,
                                           const std::string& path, IsShort is_short) {
  const auto bad = std::find_if(rows.begin(), rows.end(), is_short);
  if (bad == rows.end()) return std::nullopt;
  return short_row(static_cast<std::size_t>(bad - rows.begin()) + 1, bad->size(), needed, path);
}

}  // namespace

std::optional<std::string> header_file_problem(const Table& headers, const std::string& path) {
  if (headers.empty()) return no_rows(path);
  return first_short_row(headers, kHeaderFields, path,
                         [](const Row& row) { return row.size() < kHeaderFields; });
}

std::optional<std::string> items_file_problem(const Table& items, const Table& headers,
                                              const std::string& path) {
  if (items.empty()) return no_rows(path);
  const auto matches_a_shipment = [&headers](const Row& item) {
    return std::any_of(headers.begin(), headers.end(), [&item](const Row& header) {
      return prefix_equal(field(item, 1), field(header, kHeaderFields));
    });
  };
  return first_short_row(items, kItemFields, path, [&](const Row& item) {
    return item.size() < kItemFields && matches_a_shipment(item);
  });
}

}  // namespace zorpcot
