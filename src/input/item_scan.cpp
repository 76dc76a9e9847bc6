#include "input/item_scan.h"

#include <string_view>
#include <utility>

#include "core/amount.h"
#include "core/conversions.h"
#include "core/fault_handler.h"
#include "core/record_fields.h"
#include "input/delimited_reader.h"
#include "platform/memory.h"

namespace zorpcot {
namespace {

// After this many rows the items so far tell how many the whole file will give.
constexpr std::size_t kSampleRows = 4096;

// The item key of every shipment.
std::vector<std::string> shipment_keys(const EditableTable& shipments) {
  std::vector<std::string> keys;
  keys.reserve(shipments.size());
  for (const EditableRow& shipment : shipments)
    keys.push_back(field(shipment, ShipmentField::item_key));
  return keys;
}

// Every field record 03 writes as held lies from first_carried to last_carried.
constexpr bool held_fields_are_carried() {
  for (ItemField f = ItemField::key; position(f) <= kItemFields + 1; f = next(f)) {
    const bool carried = f >= ItemField::first_carried && f <= ItemField::last_carried;
    if (written_as_held(record_03_write(f)) && !carried) return false;
  }
  return true;
}
static_assert(held_fields_are_carried());

// Notes each field of the row that record 03 writes as held and that holds the record
// separator. A row's fields lie one after another in its bytes, so one search over those from
// first_carried to last_carried clears a whole row, as it does most rows: looking each field up
// would cost the large batch's scan about a tenth more.
void note_separators(const ScannedRow& row, ItemScan& scan) {
  if (row.fields.size() >= position(ItemField::last_carried)) {
    const std::string_view first = field(row.fields, ItemField::first_carried);
    const std::string_view last = field(row.fields, ItemField::last_carried);
    const std::string_view carried(
        first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
    if (carried.find(kRecordSeparator) == std::string_view::npos) return;
  }
  for (ItemField f = ItemField::key; position(f) <= kItemFields; f = next(f)) {
    const std::string_view text = field(row.fields, f);
    if (!written_as_held(record_03_write(f)) ||
        text.find(kRecordSeparator) == std::string_view::npos) {
      continue;
    }
    scan.separator_problems.push_back({scan.items.size(), row.number + 1, f, std::string(text)});
  }
}

// Notes the item of the row: where it lies, its amount, and the fields that cannot be written
// as they stand: its amount text when that cannot be written, each field record 03 writes as
// held that holds the record separator.
void add_item(const ScannedRow& row, ItemScan& scan) {
  const std::string_view text = field(row.fields, ItemField::amount);
  const std::optional<std::int64_t> amount = writable_item_amount(text);
  if (!amount) {
    scan.amount_problems.push_back(
        {scan.items.size(), row.number + 1, ItemField::amount, std::string(text)});
  }
  note_separators(row, scan);
  scan.items.push_back(BatchItem{row.offset, row.length, amount.value_or(0)});
}

// Makes room for the items of the whole file at the rate of those found so far (with a
// margin), so that the list need not move them while it grows: room left unused costs address
// space only.
void reserve_by_sample(const ScannedRow& row, std::uint64_t file_bytes, ItemScan& scan) {
  const double scale =
      1.25 * static_cast<double>(file_bytes) / static_cast<double>(row.offset + row.length);
  scan.items.reserve(static_cast<std::size_t>(static_cast<double>(scan.items.size()) * scale));
  prefer_large_pages(scan.items.data(), scan.items.capacity() * sizeof(BatchItem));
}

// One pass over the items file in the encoding; whether its rows looked like UTF-8.
ItemScan scan_items_in(const std::string& path, const EditableTable& shipments,
                       TextEncoding encoding, bool& looks_utf8) {
  ItemScan scan;
  scan.file = File::open_read(path);
  scan.path = path;
  scan.encoding = encoding;
  scan.index = ItemIndex(shipment_keys(shipments));
  const std::uint64_t file_bytes = scan.file.size();
  const RowScan rows = scan_delimited_file(scan.file, encoding, [&](const ScannedRow& row) {
    if (row.number == 0) scan.first_row = row.fields.to_row();
    if (row.number == kSampleRows) reserve_by_sample(row, file_bytes, scan);
    if (!scan.index.add(field(row.fields, ItemField::key))) return;
    if (row.fields.size() < kItemFields && !scan.first_short_row) {
      scan.first_short_row = ShortRow{row.number + 1, row.fields.size()};
    }
    add_item(row, scan);
  });
  scan.rows = rows.rows;
  scan.problem = rows.problem;
  looks_utf8 = rows.looks_utf8;
  return scan;
}

}  // namespace

ItemScan scan_items(const std::string& path, const EditableTable& shipments) {
  Operation op("scan_items");
  File file = File::open_read(path);
  bool looks_utf8 = false;
  {
    ItemScan scan = scan_items_in(path, shipments, marked_encoding(file), looks_utf8);
    if (!looks_utf8) return scan;
  }  // the first pass let go before the second
  return scan_items_in(path, shipments, TextEncoding::utf8, looks_utf8);
}

Batch make_batch(EditableTable shipments, ItemScan items) {
  std::vector<Amount> amounts = shipment_amounts(shipments);
  return Batch{std::move(shipments),
               std::move(amounts),
               std::move(items.file),
               std::move(items.path),
               items.encoding,
               std::move(items.items),
               std::move(items.index),
               std::move(items.amount_problems),
               std::move(items.separator_problems),
               {}};
}

}  // namespace zorpcot
