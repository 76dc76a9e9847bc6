#include "input/batch_reader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/conversions.h"
#include "core/fault_handler.h"
#include "core/shipment_view.h"
#include "input/delimited_reader.h"
#include "input/field_listing.h"
#include "input/input_limits.h"
#include "input/item_scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"

namespace zorpcot {
namespace {

// The long file name when a file of that name exists, else the short one.
const std::string& file_to_read(const std::string& long_name, const std::string& short_name) {
  return is_regular_file(long_name) ? long_name : short_name;
}

// Reports the problem, if any, as a warning notice and an error-file line; true when none.
bool within_limits(Report& report, const std::optional<std::string>& problem) {
  if (!problem) return true;
  report.problem(*problem, Shown::unless_silent);
  return false;
}

// Sets the field to the installation default unless the default is blank.
void apply_default(EditableRow& shipment, ShipmentField f, const std::string& value) {
  if (!is_blank(value)) set_field(shipment, f, value);
}

void apply_installation_defaults(const RunSettings& settings, EditableTable& shipments) {
  for (EditableRow& shipment : shipments) {
    apply_default(shipment, ShipmentField::sales_point, settings.default_sales_point);
    apply_default(shipment, ShipmentField::plant, settings.default_plant);
    apply_default(shipment, ShipmentField::door, settings.default_door);
  }
}

// Today's date as load and departure date (the clock read for each), a new document number.
void complete_shipment(EditableRow& shipment, Platform& platform) {
  set_field(shipment, ShipmentField::load_date, compact_date(platform.clock));
  set_field(shipment, ShipmentField::departure_date, compact_date(platform.clock));
  set_field(shipment, ShipmentField::document_number,
            document_number(platform.random, platform.clock));
}

}  // namespace

std::optional<Batch> read_batch(const RunSettings& settings, Platform& platform, Report& report) {
  Operation op("read_batch");
  const std::string& header_path = file_to_read(settings.header_file, settings.header_file_short);
  // Checked while still compact: a file of empty lines must not grow into a huge table.
  const DelimitedRows header_rows = read_delimited_rows(header_path);
  if (!within_limits(report, row_problem(header_rows.problem, header_path)) ||
      !within_limits(report, header_file_problem(header_rows.table, header_path))) {
    return std::nullopt;
  }
  EditableTable shipments = header_rows.table.rows();
  apply_installation_defaults(settings, shipments);
  report.warning(field_listing("DEBEN SER 50 CAMPOS", shipments.front()), "ZORPCOTCABE.CSV",
                 Shown::debug_only);
  std::vector<std::string> written_document_numbers;
  written_document_numbers.reserve(shipments.size());
  for (EditableRow& shipment : shipments) {
    written_document_numbers.push_back(field(shipment, ShipmentField::document_number));
    complete_shipment(shipment, platform);
  }

  const std::string& items_path = file_to_read(settings.items_file, settings.items_file_short);
  ItemScan items = scan_items(items_path, shipments);
  if (!within_limits(report, row_problem(items.problem, items_path)) ||
      !within_limits(report, items_file_problem(items.rows, items.first_short_row, items_path))) {
    return std::nullopt;
  }
  // The heading is the older system's own text, kept for the people and tools that read the
  // listing, although an item row needs kItemFields (7) fields, as items_file_problem checks.
  report.warning(field_listing("DEBEN SER 8 CAMPOS", items.first_row), "ZORPCOTARTI.CSV",
                 Shown::debug_only);
  Batch batch = make_batch(std::move(shipments), std::move(items));
  batch.written_document_numbers = std::move(written_document_numbers);
  return batch;
}

}  // namespace zorpcot
