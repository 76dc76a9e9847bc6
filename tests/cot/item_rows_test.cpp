#include "cot/item_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/shipment_view.h"
#include "input/delimited_reader.h"
#include "input/item_scan.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// Rows of quoted and plain fields, with quoted commas, empty rows and rows past the window
// (where the rows read end); the last row now and then without terminator.
std::string random_items(std::mt19937& generator, std::size_t rows) {
  const std::vector<std::string> fields = {
      "K1", "\"a,b\"", "\"x y\"", "", "12.5", std::string(1500, 'w'), "q\"\""};
  std::string text;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t f = generator() % 9; f > 0; --f) {
      text += fields[generator() % fields.size()] + (f > 1 ? "," : "");
    }
    if (r + 1 < rows || generator() % 2 == 0) text += generator() % 5 == 0 ? "\n\r" : "\r\n";
  }
  return text;
}

TEST(ItemRows, RowsReadAgainAreTheRowsTheReaderReads) {
  std::mt19937 generator(20230809);
  test::TempDir dir;
  for (int trial = 0; trial < 40; ++trial) {
    // Now and then enough rows for pieces of many rows and rows between pieces.
    const std::string path =
        dir.write("items.csv", random_items(generator, trial % 10 == 0 ? 5000 : 30));
    EditableRow shipment(50);  // its empty key takes every row
    ItemScan scan = scan_items(path, {shipment});
    const EditableTable expected = read_delimited_rows(path).table.rows();
    ASSERT_LE(scan.items.size(), expected.size());
    ItemRows rows(scan.file, scan.items, scan.encoding);
    for (const std::size_t stride : {1, 3, 40}) {
      // Every stride-th item, each listed once or, under a second key, twice in a row.
      std::vector<ItemRows::Visit> visits;
      for (std::uint32_t j = 0; j < scan.items.size(); j += stride) {
        visits.push_back({j, 0});
        if (j % 2 == 1) visits.push_back({j, 1});
      }
      std::vector<std::uint32_t> visited;
      EXPECT_TRUE(rows.visit(visits, {"", ""}, [&](const ItemRows::Visit& visit, TextRow row) {
        visited.push_back(visit.item * 2 + visit.key);
        ASSERT_EQ(row.to_row(), expected[visit.item])
            << "trial " << trial << ", item " << visit.item;
      }));
      std::vector<std::uint32_t> listed;
      for (const ItemRows::Visit& visit : visits) listed.push_back(visit.item * 2 + visit.key);
      EXPECT_EQ(visited, listed);
    }
  }
}

TEST(ItemRows, RowNoLongerAsRecordedStopsTheVisit) {
  struct Case {
    const char* name;
    std::string now;   // the file's bytes after the scan, rewritten in place
    bool same;         // what visit gives
    std::string seen;  // field 2 of the rows visited
  };
  const std::string before = "K1,a,1,2.5,c,d,u\r\nK1,b,1,2,c,d,u\r\n";
  const std::vector<Case> cases = {
      {"Unchanged", before, true, "ab"},
      {"OtherBytesSameLengthKeyAndAmount", "K1,x,1,2.5,c,d,u\r\nK1,y,1,2,c,d,u\r\n", true, "xy"},
      {"Shrunk", before.substr(0, 20), false, ""},
      {"Emptied", "", false, ""},
      {"OtherAmount", "K1,a,1,2.6,c,d,u\r\nK1,b,1,2,c,d,u\r\n", false, ""},
      {"OtherKey", "K1,a,1,2.5,c,d,u\r\nK2,b,1,2,c,d,u\r\n", false, "a"},
      {"RowsMoved", "K1,a,1,2.5,c\r\nK1,b,1,2,c,d,uuuu\r\n", false, ""},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write("items.csv", before);
    EditableRow shipment(kShipmentFields);
    set_field(shipment, ShipmentField::item_key, "K1");
    ItemScan scan = scan_items(path, {shipment});
    ASSERT_EQ(scan.items.size(), 2u);
    dir.write("items.csv", c.now);
    ItemRows rows(scan.file, scan.items, scan.encoding);
    std::string seen;
    const bool same =
        rows.visit({{0, 0}, {1, 0}}, {"K1"},
                   [&](const ItemRows::Visit&, TextRow row) { seen += std::string(row.field(2)); });
    EXPECT_EQ(same, c.same) << c.name;
    EXPECT_EQ(seen, c.seen) << c.name;
  }
}

}  // namespace
}  // namespace zorpcot
