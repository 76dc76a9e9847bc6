/*
 * Turns what reading the two input files found into one-line Spanish messages, or nullopt when
 * there is nothing to report. Both file checks test for an absence of rows before they look at row
 * lengths, and they share the same wording helpers. Header rows are measured here, while the items
 * check relies on a row count and a first short row that its caller gathered.
 */
#include "input/input_limits.h"

namespace zorpcot {
namespace {

// What each RowFault says, in its order.
constexpr const char* kRowFaults[] = {"SIN FIN DE LINEA CR LF", "SALTO DE LINEA DENTRO DE LA LINEA",
                                      "MAS DE 4094 CARACTERES",
                                      "CARACTER SIN EQUIVALENTE EN WINDOWS-1252"};

std::string no_rows(const std::string& path) { return "ARCHIVO SIN LINEAS: " + path; }

// "LINEA 3 DE <path>: 12 CAMPOS, DEBEN SER AL MENOS 50".
std::string short_row(std::size_t line, std::size_t fields, std::size_t needed,
                      const std::string& path) {
  return "LINEA " + std::to_string(line) + " DE " + path + ": " + std::to_string(fields) +
         (fields == 1 ? " CAMPO" : " CAMPOS") + ", DEBEN SER AL MENOS " + std::to_string(needed);
}

}  // namespace

std::optional<std::string> row_problem(const std::optional<RowProblem>& problem,
                                       const std::string& path) {
  if (!problem) return std::nullopt;
  // The enum value is the index into kRowFaults, so adding or moving a RowFault means changing
  // that array too: line_break is 1 and picks the second text.
  return "LINEA " + std::to_string(problem->line) + " DE " + path + ": " +
         kRowFaults[static_cast<std::size_t>(problem->fault)];
}

std::optional<std::string> header_file_problem(const TextTable& rows, const std::string& path) {
  if (rows.empty()) return no_rows(path);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].size() < kShipmentFields) {
      return short_row(i + 1, rows[i].size(), kShipmentFields, path);
    }
  }
  return std::nullopt;
}

std::optional<std::string> items_file_problem(std::size_t rows,
                                              const std::optional<ShortRow>& first_short_row,
                                              const std::string& path) {
  if (rows == 0) return no_rows(path);
  // By now there is at least one row; without the test above, an empty file would pass here,
  // having no short row either.
  if (!first_short_row) return std::nullopt;
  return short_row(first_short_row->line, first_short_row->fields, kItemFields, path);
}

}  // namespace zorpcot
