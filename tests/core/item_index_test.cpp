#include "core/item_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/conversions.h"
#include "core/shipment_view.h"
#include "core/table.h"

namespace zorpcot {
namespace {

// What the index stands in for: every item, in file order, tested with Prefix equality.
std::vector<std::size_t> scan(const EditableTable& items, const std::string& prefix) {
  std::vector<std::size_t> found;
  for (std::size_t j = 0; j < items.size(); ++j) {
    if (prefix_equal(field(items[j], ItemField::key), prefix)) found.push_back(j);
  }
  return found;
}

// The index of the items over the keys, and the file position of each item it filed.
struct Filed {
  ItemIndex index;
  std::vector<std::size_t> positions;
  // The file positions of the matches of the key.
  std::vector<std::size_t> matches(const std::string& key) const {
    std::vector<std::size_t> found;
    for (const std::size_t number : index.matches(key)) found.push_back(positions.at(number));
    return found;
  }
};

Filed file_items(const EditableTable& items, const std::vector<std::string>& keys) {
  Filed filed{ItemIndex(keys), {}};
  for (std::size_t j = 0; j < items.size(); ++j) {
    if (filed.index.add(field(items[j], ItemField::key))) filed.positions.push_back(j);
  }
  return filed;
}

// A short key over bytes that sort at both ends and in the middle, spaces and NUL included.
std::string random_key(std::mt19937& generator) {
  static const std::string bytes(
      "A\0 a\xff"
      "B1",
      7);
  std::string key;
  for (int length = static_cast<int>(generator() % 4); length > 0; --length) {
    key += bytes[generator() % bytes.size()];
  }
  return key;
}

TEST(ItemIndexTest, FindsWhatAScanWithPrefixEqualityFinds) {
  std::mt19937 generator(20230809);
  for (int round = 0; round < 200; ++round) {
    EditableTable items;
    for (int j = static_cast<int>(generator() % 40); j > 0; --j) {
      // Now and then a row without fields, as an empty line of the items file reads.
      items.push_back(generator() % 10 == 0 ? EditableRow{}
                                            : EditableRow{random_key(generator), "x"});
    }
    // Every other round grouped, as items files usually are: like keys follow each other.
    if (round % 2 == 1) std::sort(items.begin(), items.end());
    // Shipment keys that repeat, nest (A, A1, A1X) and end in spaces or NUL bytes.
    std::vector<std::string> keys;
    for (int k = static_cast<int>(generator() % 12); k > 0; --k)
      keys.push_back(random_key(generator));
    const Filed filed = file_items(items, keys);
    for (const std::string& key : keys) {
      ASSERT_EQ(filed.matches(key), scan(items, key))
          << "round " << round << ", key of " << key.size() << " bytes";
    }
  }
}

TEST(ItemIndexTest, NestedKeysShareTheirItemsInFileOrder) {
  const EditableTable items = {{"B "}, {"A1X"}, {"A"}, {"B"}, {"A1"}, {"A2"}, {"A1"}, {}};
  const ItemIndex index = file_items(items, {"A1", "B", "", "A", "B ", "A1X", "C", "A1"}).index;
  using Positions = std::vector<std::size_t>;
  EXPECT_EQ(index.matches("A"), (Positions{1, 2, 4, 5, 6}));
  EXPECT_EQ(index.matches("A1"), (Positions{1, 4, 6}));
  EXPECT_EQ(index.matches("A1X"), (Positions{1}));
  EXPECT_EQ(index.matches("B"), (Positions{0, 3}));
  EXPECT_EQ(index.matches("B "), (Positions{0}));
  EXPECT_EQ(index.matches(""), (Positions{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(index.matches("C"), Positions{});
  EXPECT_THROW(index.matches("A2"), std::invalid_argument);
  EXPECT_EQ(ItemIndex({""}).matches(""), Positions{});
}

}  // namespace
}  // namespace zorpcot
