#include "input/input_limits.h"

namespace zorpcot {
namespace {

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
  const char* why = "";
  switch (problem->fault) {
    case RowFault::no_line_end:
      why = "SIN FIN DE LINEA CR LF";
      break;
    case RowFault::line_break:
      why = "SALTO DE LINEA DENTRO DE LA LINEA";
      break;
    case RowFault::too_long:
      why = "MAS DE 4094 CARACTERES";
      break;
    case RowFault::no_windows_1252:
      why = "CARACTER SIN EQUIVALENTE EN WINDOWS-1252";
      break;
  }
  return "LINEA " + std::to_string(problem->line) + " DE " + path + ": " + why;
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
  if (!first_short_row) return std::nullopt;
  return short_row(first_short_row->line, first_short_row->fields, kItemFields, path);
}

}  // namespace zorpcot
