#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorpcot {

// The items of each shipment key: those whose key (item field 1) begins with it, as Prefix
// equality has it, found without testing every item against every shipment. The shipment keys
// form a trie; each item is filed once, under the longest shipment key it begins with, so the
// items of a key are those filed under it and under the longer keys that begin with it.
class ItemIndex {
 public:
  // An index of no items over the shipment keys (field 50 of the shipments; repeats allowed).
  explicit ItemIndex(const std::vector<std::string>& shipment_keys = {});

  // Adds the next item, filed by its key, when it begins with a shipment key; items are
  // numbered from 0 in the order added. False, adding nothing, when it begins with none.
  bool add(std::string_view item_key);
  // The number of items filed.
  std::size_t items() const { return items_; }

  // The numbers of the items whose key begins with the shipment key, in the order filed.
  // Throws std::invalid_argument for a key the index was not built with.
  std::vector<std::size_t> matches(std::string_view shipment_key) const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Node {
    std::vector<std::pair<unsigned char, std::uint32_t>> children;
    std::uint32_t key = kNone;  // the shipment key ending here, if any
  };

  std::uint32_t child(std::uint32_t node, unsigned char c) const;
  void add_key(std::string_view key);
  // Fills longer_ in one walk over the trie.
  void collect_longer();
  // The shipment key that is the longest beginning of the item key, or kNone; when the walk
  // down the trie stops at a byte no key continues with, *stop is set to its position.
  std::uint32_t longest_key(std::string_view item_key, std::size_t* stop = nullptr) const;

  std::vector<Node> nodes_;  // nodes_[0] is the root, the empty key
  std::uint32_t keys_ = 0;   // distinct shipment keys, numbered in order of addition
  // Per key: itself and the keys beginning with it.
  std::vector<std::vector<std::uint32_t>> longer_;
  // Per key: the items filed under it, in the order filed.
  std::vector<std::vector<std::uint32_t>> filed_;
  std::size_t items_ = 0;
  // The item key's bytes up to and including the one the last walk stopped at, and the key it
  // found: an item key beginning with them finds the same key (items of one shipment key often
  // follow each other).
  std::string last_walk_;
  std::uint32_t last_key_ = kNone;
};

}  // namespace zorpcot
