/*
 * Scans one small items file against a single shipment and checks what is kept of each matching
 * item: its byte offset, its length and its amount in hundredths. The kept items and the amount
 * problems are turned into short strings, so a case states its result in a few lines and a
 * mismatch can be read at once. Rows that match no shipment still count in the total.
 */
#include "input/item_scan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/shipment_view.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

struct ScanCase {
  const char* name;
  std::string key;    // field 50 of the one shipment
  std::string bytes;  // of the items file
  std::size_t rows;
  // The length takes in the two terminator bytes: "A1,p,1,2.5,c,d,u" is 16 bytes, so the item is
  // "0+18=250".
  std::vector<std::string> items;     // "offset+length=hundredths" of each item kept
  std::vector<std::string> problems;  // "item@line:text" of each amount problem
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class ItemScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ItemScanTest, KeepsWhereEachItemOfAShipmentLiesAndItsAmount) {
  const ScanCase& c = GetParam();
  test::TempDir dir;
  EditableRow shipment(kShipmentFields);
  set_field(shipment, ShipmentField::item_key, c.key);
  const ItemScan scan = scan_items(dir.write("items.csv", c.bytes), {shipment});
  std::vector<std::string> items, problems;
  for (const BatchItem& item : scan.items) {
    items.push_back(std::to_string(item.offset) + "+" + std::to_string(item.length) + "=" +
                    std::to_string(item.hundredths));
  }
  for (const ItemFieldProblem& problem : scan.amount_problems) {
    problems.push_back(std::to_string(problem.item) + "@" + std::to_string(problem.line) + ":" +
                       problem.text);
  }
  EXPECT_EQ(scan.rows, c.rows);
  EXPECT_EQ(items, c.items);
  EXPECT_EQ(problems, c.problems);
  EXPECT_EQ(scan.index.items(), scan.items.size());
}

// The amount is the fourth field after cutting. In QuotedCommaCuts the comma in "p,q" shifts the
// fields, so the 1 is taken and not the 2, giving 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemScanTest,
    ::testing::Values(
        ScanCase{"OnlyItemsOfAShipment",
                 "A",
                 "A1,p,1,2.5,c,d,u\r\nB1,p,1,3,c,d,u\r\nA2,p,1,-4,c,d,u\n\r",
                 3,
                 {"0+18=250", "34+17=-400"},
                 {}},
        ScanCase{"ScanEndsAtARowWithoutTerminator",
                 "A",
                 "A1,p,1,2,c,d,u\r\nA2,p,1,x,c,d,u",
                 1,
                 {"0+16=200"},
                 {}},
        ScanCase{"AmountProblemsKeepTheirLineAndText",
                 "A",
                 "B,1\r\nA1,p,1,x1,c,d,u\r\nA2,p,1,100000000000,c,d,u\r\nA3,p,1,12.5,c,d,u\r\n",
                 4,
                 {"5+17=0", "22+27=0", "49+19=1250"},
                 {"0@2:x1", "1@3:100000000000"}},
        ScanCase{"QuotedCommaCuts",
                 "A",
                 "A1,\"p,q\",1,2,c,d,u\r\nA2,p,1,3,c,d,u\r\n",
                 2,
                 {"0+20=100", "20+16=300"},
                 {}},
        ScanCase{"ByteOrderMarkBeforeTheFirstKey",
                 "A",
                 "\xEF\xBB\xBF"
                 "A1,p,1,2,c,d,u\r\n",
                 1,
                 {"3+16=200"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorpcot
