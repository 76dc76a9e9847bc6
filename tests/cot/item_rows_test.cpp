#include "cot/item_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/delimited_reader.h"
#include "input/item_scan.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// Rows of quoted and plain fields, with quoted commas and terminators, empty rows and rows
// past the window; the last row now and then without terminator.
std::string random_items(std::mt19937& generator, std::size_t rows) {
  const std::vector<std::string> fields = {
      "K1", "\"a,b\"", "\"x\r\ny\"", "", "12.5", std::string(1500, 'w'), "\"q"};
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
    Row shipment(50);  // its empty key takes every row
    ItemScan scan = scan_items(path, {shipment});
    const Table expected = read_delimited_file(path).rows();
    ASSERT_LE(scan.items.size(), expected.size());
    ItemRows rows(scan.file, scan.items);
    for (const std::size_t stride : {1, 3, 40}) {
      std::vector<std::size_t> positions;
      for (std::size_t j = 0; j < scan.items.size(); j += stride) positions.push_back(j);
      std::vector<std::size_t> visited;
      rows.visit(positions, [&](std::size_t j, TextRow row) {
        visited.push_back(j);
        ASSERT_EQ(row.to_row(), expected[j]) << "trial " << trial << ", item " << j;
      });
      EXPECT_EQ(visited, positions);
    }
  }
}

TEST(ItemRows, RowThatCanNoLongerBeReadWholeStopsTheRun) {
  test::TempDir dir;
  const std::string path = dir.write("items.csv", "K1,a,1,2,c,d,u\r\nK2,b,1,2,c,d,u\r\n");
  Row shipment(50);
  ItemScan scan = scan_items(path, {shipment});
  ASSERT_EQ(scan.items.size(), 2u);
  std::filesystem::resize_file(path, 20);
  ItemRows rows(scan.file, scan.items);
  EXPECT_THROW(rows.visit({0, 1}, [](std::size_t, TextRow) {}), std::runtime_error);
}

}  // namespace
}  // namespace zorpcot
