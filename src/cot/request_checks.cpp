#include "cot/request_checks.h"

#include <cstdio>

#include "cot/request_records.h"

namespace zorpcot {
namespace {

// A value as quoted in an error line: control bytes, which would break the line, as <hh>.
std::string shown(std::string_view value) {
  std::string text;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char code[5];
      std::snprintf(code, sizeof code, "<%02X>", byte);
      text += code;
    } else {
      text += c;
    }
  }
  return text;
}

// True when the text can be part of a file name without naming another directory.
bool safe_in_file_name(std::string_view text) {
  return text.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void check_file_name(const Table& headers, std::string_view file_name,
                     std::vector<std::string>& problems) {
  const Row no_header;
  const Row& first = headers.empty() ? no_header : headers.front();
  bool named = false;
  for (const std::size_t k : {47, 48}) {
    if (safe_in_file_name(field(first, k))) continue;
    problems.push_back("CAMPO " + std::to_string(k) +
                       " NO VALIDO PARA NOMBRE DE ARCHIVO: " + shown(field(first, k)));
    named = true;
  }
  if (!named && !safe_in_file_name(file_name)) {
    problems.push_back("NOMBRE DE ARCHIVO NO VALIDO: " + shown(file_name));
  }
}

void check_amounts(const Row& header, const TextTable& items, const ItemIndex& index,
                   ItemAmounts& amounts, std::vector<std::string>& problems) {
  const std::string unique = shown(unique_number(header));
  if (overflowed(header_amount(header))) {
    problems.push_back("IMPORTE FUERA DE RANGO EN CAMPO 46: " + shown(field(header, 46)) + ";" +
                       unique);
  }
  for (const std::size_t j : index.matches(field(header, 50))) {
    if (!overflowed(amounts.of(j))) continue;
    problems.push_back("IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO " + std::to_string(j + 1) +
                       ": " + shown(field(items[j], 4)) + ";" + unique);
  }
}

}  // namespace

std::vector<std::string> request_problems(const Table& headers, const TextTable& items,
                                          const ItemIndex& index, ItemAmounts& amounts,
                                          std::string_view file_name) {
  std::vector<std::string> problems;
  if (overflowed(shipment_count(headers.size()))) {
    problems.push_back("DEMASIADOS REMITOS EN EL LOTE: " + std::to_string(headers.size()) +
                       " (MAXIMO 99)");
  }
  check_file_name(headers, file_name, problems);
  for (const Row& header : headers) check_amounts(header, items, index, amounts, problems);
  return problems;
}

}  // namespace zorpcot
