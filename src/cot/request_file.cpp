#include "cot/request_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/amount.h"
#include "core/conversions.h"
#include "core/fault_handler.h"
#include "cot/item_rows.h"
#include "cot/request_checks.h"
#include "cot/request_records.h"
#include "cot/request_writer.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

constexpr std::size_t kNoticeProblems = 10;  // a notice lists at most these; the file has all
// Names drawn before the run gives up on a request file of its own: with one name of the
// second taken by someone else, the chance that every draw meets it is 10^-100.
constexpr int kNameDraws = 100;

void report_refusal(Report& report, const std::vector<std::string>& problems) {
  std::string text;
  for (std::size_t i = 0; i < problems.size() && i < kNoticeProblems; ++i) {
    if (i > 0) text += "\r\n";
    text += problems[i];
  }
  if (problems.size() > kNoticeProblems) {
    text += "\r\nY " + std::to_string(problems.size() - kNoticeProblems) + " MAS";
  }
  report.warning(text, report.version(), Shown::unless_silent);
  for (const std::string& problem : problems) report.error_line(problem);
}

// The records of a group held until the group's first shipment is written: about this many
// bytes at most.
constexpr std::uint64_t kHeldBytes = std::uint64_t{16} << 20;
// The most bytes a record 03 takes beyond its row's: two amounts and the separators.
constexpr std::uint64_t kRecordOverRow = 32;

// Consecutive shipments whose items lie among one another's in the items file, read again in one
// pass: the first shipment's records go straight to the writer, the others' are held until
// then. Grouped items files give groups of one shipment.
struct ShipmentGroup {
  std::size_t first = 0;
  std::size_t end = 0;                            // past the last shipment
  std::vector<std::vector<std::size_t>> matches;  // the items of each shipment
  std::vector<std::size_t> next_matches;          // the items of the shipment at end, if any
};

// The items of the shipment.
std::vector<std::size_t> matches_of(const Batch& batch, std::size_t shipment) {
  return batch.item_index.matches(field(batch.shipments[shipment], ShipmentField::item_key));
}

// The group that begins at the shipment, whose items are given: the shipments after it join
// while the first of their items lies before the last one of the group's and their records fit
// the bytes held.
ShipmentGroup group_from(const Batch& batch, std::size_t first, std::vector<std::size_t> items) {
  ShipmentGroup group{first, first + 1, {}, {}};
  const auto row_end = [&batch](std::size_t item) {
    return batch.items[item].offset + batch.items[item].length;
  };
  std::uint64_t reach = items.empty() ? 0 : row_end(items.back());
  group.matches.push_back(std::move(items));
  std::uint64_t held = 0;
  for (; group.end < batch.shipments.size(); ++group.end) {
    std::vector<std::size_t> next = matches_of(batch, group.end);
    bool joins = !next.empty() && batch.items[next.front()].offset < reach;
    for (std::size_t k = 0; joins && k < next.size(); ++k) {
      held += batch.items[next[k]].length + kRecordOverRow;
    }
    if (!joins || held > kHeldBytes) {
      group.next_matches = std::move(next);
      break;
    }
    reach = std::max(reach, row_end(next.back()));
    group.matches.push_back(std::move(next));
  }
  return group;
}

// The group's items in file order, each with its shipment's place in the group.
std::vector<ItemRows::Visit> visits_of(const ShipmentGroup& group) {
  std::vector<ItemRows::Visit> visits;
  for (std::uint32_t s = 0; s < group.matches.size(); ++s) {
    for (const std::size_t item : group.matches[s]) {
      visits.push_back({static_cast<std::uint32_t>(item), s});
    }
  }
  if (group.matches.size() > 1) {
    std::sort(visits.begin(), visits.end(), [](const ItemRows::Visit& a, const ItemRows::Visit& b) {
      return a.item < b.item || (a.item == b.item && a.key < b.key);
    });
  }
  return visits;
}

// Writes record 02 of each shipment of the group and a record 03 for each of its items, reading
// each item's row again; false when a row is no longer what the batch recorded.
bool write_group(const Batch& batch, const ShipmentGroup& group, const std::string& origin_cuit,
                 ItemRows& rows, RequestWriter& writer, Recipients& recipients) {
  std::vector<std::string_view> keys;
  std::vector<std::string> held(group.end - group.first - 1);
  // Where the records of the group's shipment at slot go.
  const auto out = [&](std::size_t slot) -> std::string& {
    return slot == 0 ? writer.record() : held[slot - 1];
  };
  const auto end = [&](std::size_t slot) {
    if (slot == 0) {
      writer.end_record();
    } else {
      end_record(held[slot - 1]);
    }
  };
  for (std::size_t slot = 0; slot < group.end - group.first; ++slot) {
    const std::size_t i = group.first + slot;
    const EditableRow& shipment = batch.shipments[i];
    keys.push_back(field(shipment, ShipmentField::item_key));
    append_record_02(out(slot), shipment, origin_cuit,
                     *shipment_amount_text(batch.shipment_amounts[i]));
    end(slot);
    recipients.push_back({unique_number(shipment), recipient_text(shipment)});
  }
  const bool same =
      rows.visit(visits_of(group), keys, [&](const ItemRows::Visit& visit, TextRow item) {
        // An item written has an amount that fits its width (request_problems).
        std::array<char, kAmountDigits> digits;
        append_record_03(out(visit.key), item,
                         amount_digits(batch.items[visit.item].hundredths, digits));
        end(visit.key);
      });
  if (!same) return false;
  for (const std::string& records : held) writer.append_records(records);
  return true;
}

// Writes every record of the checked batch, reading each item's row again; gives the
// recipients in shipment order, or nothing when the items file is no longer what the batch
// recorded (then the records written so far stay in the writer).
std::optional<Recipients> write_records(Batch& batch, const std::string& company_cuit,
                                        const std::string& origin_cuit, RequestWriter& writer) {
  Recipients recipients;
  ItemRows rows(batch.items_file, batch.items, batch.items_encoding);
  append_record_01(writer.record(), company_cuit);
  writer.end_record();
  std::vector<std::size_t> items =
      batch.shipments.empty() ? std::vector<std::size_t>{} : matches_of(batch, 0);
  for (std::size_t first = 0; first < batch.shipments.size();) {
    ShipmentGroup group = group_from(batch, first, std::move(items));
    if (!write_group(batch, group, origin_cuit, rows, writer, recipients)) return std::nullopt;
    first = group.end;
    items = std::move(group.next_matches);
  }
  append_record_04(writer.record(), batch.shipments.size());
  writer.end_record();
  return recipients;
}

// Creates the temporary request file under a name nobody else holds, so that no other run's
// file is sent for this run, nor this run's for another: while the name is taken, the first
// shipment draws a new document number, whose last six digits make the name's sequence.
// The batch itself is left as it is: the caller applies the number settled on.
struct CreatedRequestFile {
  File file;                    // invalid when it could not be created
  std::string path;             // the path tried last
  std::string document_number;  // the first shipment's, as the path was made from it
};

CreatedRequestFile create_request_file(const EditableTable& shipments, const RunSettings& settings,
                                       Random& random, const Clock& clock) {
  EditableRow first = shipments.empty() ? EditableRow(kShipmentFields) : shipments.front();
  CreatedRequestFile created;
  for (int draw = 0; draw < kNameDraws; ++draw) {
    if (draw > 0) {
      set_field(first, ShipmentField::document_number, document_number(random, clock));
    }
    created.path = settings.temp_dir + request_file_name(settings.company_cuit, first) + ".TXT";
    created.file = File::create_new(created.path);
    if (!created.file.name_taken()) break;
  }
  created.document_number = field(first, ShipmentField::document_number);
  return created;
}

}  // namespace

std::string request_file_name(const std::string& company_cuit, const EditableRow& first_shipment) {
  const std::string& number = field(first_shipment, ShipmentField::document_number);
  const std::string sequence = zero_padded(read_number(right_part(number, 6)), 6);
  return "TB_" + company_cuit + "_" + field(first_shipment, ShipmentField::plant) +
         field(first_shipment, ShipmentField::door) + "_" +
         field(first_shipment, ShipmentField::load_date) + "_" + sequence;
}

RequestWrite write_request_file(Batch& batch, const RunSettings& settings,
                                const std::string& origin_cuit, Random& random, const Clock& clock,
                                Report& report) {
  Operation op("write_request_file");
  const EditableRow no_shipment;
  const std::string name = request_file_name(
      settings.company_cuit, batch.shipments.empty() ? no_shipment : batch.shipments.front());
  const std::vector<std::string> problems = request_problems(batch, name);
  if (!problems.empty()) {
    report_refusal(report, problems);
    return {std::nullopt, true};
  }
  auto [temporary, path, number] = create_request_file(batch.shipments, settings, random, clock);
  // The records, the unique numbers and the receipt show the number the name was made from.
  if (!batch.shipments.empty()) {
    set_field(batch.shipments.front(), ShipmentField::document_number, std::move(number));
  }
  // A file that cannot be created is never sent in its place: the upload would be empty and
  // the request copy would not be what was sent.
  if (!temporary.valid()) {
    report.warning("ERROR AL CREAR ARCHIVO\r\n" + path, report.version(), Shown::unless_silent);
    report.error_line("ERROR AL CREAR " + path);
    return {};
  }
  report.information(path, "", Shown::debug_only);
  RequestWriter writer(std::move(temporary), path, settings.request_copy_file);
  std::optional<Recipients> recipients =
      write_records(batch, settings.company_cuit, origin_cuit, writer);
  if (!recipients) {
    writer.discard();
    report_refusal(report, {"ARCHIVO MODIFICADO DURANTE LA LECTURA: " + batch.items_path});
    return {std::nullopt, true};
  }
  writer.close();
  return {.file = RequestFile{path, std::move(*recipients)}};
}

}  // namespace zorpcot
