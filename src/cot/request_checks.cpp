#include "cot/request_checks.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/conversions.h"
#include "core/record_fields.h"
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

// The problems of the item at the position among all, which are in item order.
std::span<const ItemFieldProblem> problems_of(const std::vector<ItemFieldProblem>& all,
                                              std::size_t item) {
  const auto first = std::partition_point(
      all.begin(), all.end(), [item](const ItemFieldProblem& p) { return p.item < item; });
  const auto last = std::partition_point(
      first, all.end(), [item](const ItemFieldProblem& p) { return p.item == item; });
  return {first, last};
}

// A line for each of the problems (all, in item order) of the items written under shipment i:
// what describe says of the problem, the field, the item's line ("ARTICULO n"), the field's
// text and the shipment's unique number.
template <typename Describe>
void add_item_lines(const Batch& batch, std::size_t i, const std::vector<ItemFieldProblem>& all,
                    const Describe& describe, std::vector<std::string>& problems) {
  if (all.empty()) return;
  const EditableRow& shipment = batch.shipments[i];
  const std::string unique = shown(unique_number(shipment));
  for (const std::size_t j : batch.item_index.matches(field(shipment, ShipmentField::item_key))) {
    for (const ItemFieldProblem& problem : problems_of(all, j)) {
      problems.push_back(describe(problem) + " EN CAMPO " +
                         std::to_string(position(problem.field)) + " DEL ARTICULO " +
                         std::to_string(problem.line) + ": " + shown(problem.text) + ";" + unique);
    }
  }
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
  add_item_lines(
      batch, i, batch.item_amount_problems,
      [](const ItemFieldProblem& problem) -> std::string {
        return is_amount(problem.text) ? "IMPORTE FUERA DE RANGO" : "IMPORTE NO NUMERICO";
      },
      problems);
}

// The fields of shipment i and of the items written under it that records 02 and 03 write as
// held: none may hold the record separator, which would shift every later field of the record.
// Named as the amounts are.
void check_separators(const Batch& batch, std::size_t i, std::vector<std::string>& problems) {
  const EditableRow& shipment = batch.shipments[i];
  const std::string refused = std::string("SEPARADOR ") + kRecordSeparator;
  for (ShipmentField f = ShipmentField::load_date; position(f) <= kShipmentFields; f = next(f)) {
    const std::string& text = field(shipment, f);
    if (!written_as_held(record_02_write(f)) || text.find(kRecordSeparator) == std::string::npos) {
      continue;
    }
    problems.push_back(refused + " EN CAMPO " + std::to_string(position(f)) + " DE LA LINEA " +
                       std::to_string(i + 1) + ": " + shown(text) + ";" +
                       shown(unique_number(shipment)));
  }
  add_item_lines(
      batch, i, batch.item_separator_problems,
      [&refused](const ItemFieldProblem&) { return refused; }, problems);
}

}  // namespace

std::vector<std::string> request_problems(const Batch& batch, std::string_view file_name) {
  std::vector<std::string> problems;
  const std::size_t count = batch.shipments.size();
  if (overflowed(shipment_count(count))) {
    problems.push_back("DEMASIADOS REMITOS EN EL LOTE: " + std::to_string(count) + " (MAXIMO 99)");
  }
  check_file_name(batch.shipments, file_name, problems);
  for (std::size_t i = 0; i < count; ++i) {
    check_amounts(batch, i, problems);
    check_separators(batch, i, problems);
  }
  return problems;
}

}  // namespace zorpcot
