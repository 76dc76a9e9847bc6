/*
 * Builds TextTables from rows and converts them back with rows() to check reading, resizing,
 * copying, comparing and moving.
 */
#include "core/table.h"

#include <gtest/gtest.h>

#include <utility>

namespace zorpcot {
namespace {

TEST(TextTable, HoldsRowsAsGivenIncludingEmptyFieldsAndRowsWithoutFields) {
  const EditableTable rows = {{"a", "", "b,c"}, {}, {""}, {"x"}};
  const TextTable table(rows);
  EXPECT_EQ(table.rows(), rows);
  EXPECT_EQ(table[0].size(), 3u);
  // Rows count from 0 but fields from 1; field 0 and fields past the row's end read as empty.
  EXPECT_EQ(table.field(0, 3), "b,c");
  EXPECT_EQ(table.field(0, 4), "");  // beyond the row
  EXPECT_EQ(table.field(0, 0), "");
  EXPECT_EQ(table[1].field(1), "");
  EXPECT_EQ(table[1].size(), 0u);
}

TEST(TextTable, ResizeDropsRowsOrAddsRowsOfOneEmptyField) {
  TextTable table{{"a", "b"}, {"c"}};
  table.resize(1);
  EXPECT_EQ(table.rows(), (EditableTable{{"a", "b"}}));
  table.push_back({"d"});
  table.resize(3);
  EXPECT_EQ(table.rows(), (EditableTable{{"a", "b"}, {"d"}, {""}}));
}

TEST(TextTable, CopiesCompareEqualAndMovedFromIsEmpty) {
  TextTable table{{"a", "b"}, {"c"}};
  TextTable copy = table;
  EXPECT_EQ(copy, table);
  copy.push_back({"d"});
  EXPECT_FALSE(copy == table);
  // Field boundaries count in a comparison: two fields differ from one field containing a comma.
  EXPECT_FALSE((TextTable{{"a", "b"}}) == (TextTable{{"a,b"}}));
  TextTable moved = std::move(table);
  EXPECT_EQ(moved.rows(), (EditableTable{{"a", "b"}, {"c"}}));
  EXPECT_TRUE(table.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  // A table that was moved from can be filled again like a new one.
  table.push_back({"e"});
  EXPECT_EQ(table.rows(), (EditableTable{{"e"}}));
}

}  // namespace
}  // namespace zorpcot
