#include "cot/request_checks.h"

#include <algorithm>
#include <cstdio>

#include "core/conversions.h"
#include "cot/request_records.h"
#include "platform/files.h"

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

void check_file_name(const EditableTable& shipments, std::string_view file_name,
                     std::vector<std::string>& problems) {
  const EditableRow no_shipment;
  const EditableRow& first = shipments.empty() ? no_shipment : shipments.front();
  bool named = false;
  for (const ShipmentField f : {ShipmentField::plant, ShipmentField::door}) {
    if (fits_in_file_name(field(first, f))) continue;
    problems.push_back("CAMPO " + std::to_string(position(f)) +
                       " NO VALIDO PARA NOMBRE DE ARCHIVO: " + shown(field(first, f)));
    named = true;
  }
  if (!named && !fits_in_file_name(file_name)) {
    problems.push_back("NOMBRE DE ARCHIVO NO VALIDO: " + shown(file_name));
  }
}

// The amount problem of the batch's item at the position, if any.
const ItemAmountProblem* amount_problem(const Batch& batch, std::size_t item) {
  const auto& all = batch.item_amount_problems;
  const auto found = std::lower_bound(
      all.begin(), all.end(), item,
      [](const ItemAmountProblem& problem, std::size_t at) { return problem.item < at; });
  return found != all.end() && found->item == item ? &*found : nullptr;
}

// The amounts of shipment i and of the items written under it: each must be a number that
// fits its record field. A shipment is named by its line, an item by its line too
// ("ARTICULO n").
void check_amounts(const Batch& batch, std::size_t i, std::vector<std::string>& problems) {
  const EditableRow& shipment = batch.shipments[i];
  const std::string unique = shown(unique_number(shipment));
  const std::string& shipment_text = field(shipment, ShipmentField::amount);
  const std::string in_field = "EN CAMPO " + std::to_string(position(ShipmentField::amount));
  if (!is_amount(shipment_text)) {
    problems.push_back("IMPORTE NO NUMERICO " + in_field + " DE LA LINEA " + std::to_string(i + 1) +
                       ": " + shown(shipment_text) + ";" + unique);
  } else if (!shipment_amount_text(batch.shipment_amounts[i])) {
    problems.push_back("IMPORTE FUERA DE RANGO " + in_field + ": " + shown(shipment_text) + ";" +
                       unique);
  }
  if (batch.item_amount_problems.empty()) return;
  for (const std::size_t j : batch.item_index.matches(field(shipment, ShipmentField::item_key))) {
    const ItemAmountProblem* problem = amount_problem(batch, j);
    if (problem == nullptr) continue;
    const std::string where = "EN CAMPO " + std::to_string(position(ItemField::amount)) +
                              " DEL ARTICULO " + std::to_string(problem->line) + ": ";
    problems.push_back(
        (is_amount(problem->text) ? "IMPORTE FUERA DE RANGO " : "IMPORTE NO NUMERICO ") + where +
        shown(problem->text) + ";" + unique);
  }
}

}  // namespace

std::vector<std::string> request_problems(const Batch& batch, std::string_view file_name) {
  std::vector<std::string> problems;
  const std::size_t count = batch.shipments.size();
  if (overflowed(shipment_count(count))) {
    problems.push_back("DEMASIADOS REMITOS EN EL LOTE: " + std::to_string(count) + " (MAXIMO 99)");
  }
  check_file_name(batch.shipments, file_name, problems);
  for (std::size_t i = 0; i < count; ++i) check_amounts(batch, i, problems);
  return problems;
}

}  // namespace zorpcot
