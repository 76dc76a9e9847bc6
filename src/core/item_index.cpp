/*
 * Builds a trie of the shipment keys once, then files each item's number under the deepest key its
 * own key passes on the way down. A lookup walks to its key's node and joins the lists of that key
 * and of the longer ones below it. The lists of longer keys are made in the constructor, so the
 * set of keys is fixed before the first item is added.
 */
#include "core/item_index.h"

#include <algorithm>
#include <stdexcept>

namespace zorpcot {

ItemIndex::ItemIndex(const std::vector<std::string>& shipment_keys) : nodes_(1) {
  for (const std::string& key : shipment_keys) add_key(key);
  collect_longer();
  filed_.resize(keys_);
}

bool ItemIndex::add(std::string_view item_key) {
  std::uint32_t key = last_key_;
  // An empty last_walk_ means nothing is remembered, and every key would start with it. With the
  // one key "AB", item "ABX1" leaves "ABX", so "ABX9" needs no walk.
  if (last_walk_.empty() || !item_key.starts_with(last_walk_)) {
    std::size_t stop = std::string_view::npos;
    key = longest_key(item_key, &stop);
    // Only a walk that stopped before the key's end depends on a beginning of it alone.
    last_walk_.assign(stop == std::string_view::npos ? std::string_view()
                                                     : item_key.substr(0, stop + 1));
    last_key_ = key;
  }
  if (key == kNone) return false;
  // Item numbers are stored in 32 bits, so the count is checked before the cast could wrap.
  if (items_ == kNone) throw std::length_error("item index: too many items");
  filed_[key].push_back(static_cast<std::uint32_t>(items_++));
  return true;
}

std::uint32_t ItemIndex::child(std::uint32_t node, unsigned char c) const {
  for (const auto& [label, next] : nodes_[node].children) {
    if (label == c) return next;
  }
  return kNone;
}

void ItemIndex::add_key(std::string_view key) {
  std::uint32_t node = 0;
  for (const char c : key) {
    std::uint32_t next = child(node, static_cast<unsigned char>(c));
    if (next == kNone) {
      next = static_cast<std::uint32_t>(nodes_.size());
      // The link is written before nodes_ grows, which may move the nodes; indexes stay good where
      // references would not.
      nodes_[node].children.emplace_back(static_cast<unsigned char>(c), next);
      nodes_.emplace_back();
    }
    node = next;
  }
  // A repeated key keeps its first number, and an empty key belongs to the root, so it matches
  // every item.
  if (nodes_[node].key == kNone) nodes_[node].key = keys_++;
}

void ItemIndex::collect_longer() {
  longer_.resize(keys_);
  struct Visit {
    std::uint32_t node;
    std::size_t keys_above;  // how much of the path leads to the node
  };
  std::vector<std::uint32_t> path;  // the keys from the root down to the node visited
  std::vector<Visit> pending = {{0, 0}};
  while (!pending.empty()) {
    const Visit visit = pending.back();
    pending.pop_back();
    path.resize(visit.keys_above);
    if (const std::uint32_t key = nodes_[visit.node].key; key != kNone) {
      path.push_back(key);
      // The path already ends with the key itself. With "A" as 0 and "AB" as 1, longer_[0] becomes
      // 0, 1 and longer_[1] just 1.
      for (const std::uint32_t shorter : path) longer_[shorter].push_back(key);
    }
    for (const auto& [label, next] : nodes_[visit.node].children) {
      pending.push_back({next, path.size()});
    }
  }
}

std::uint32_t ItemIndex::longest_key(std::string_view item_key, std::size_t* stop) const {
  std::uint32_t node = 0;
  std::uint32_t longest = nodes_[0].key;
  for (std::size_t i = 0; i < item_key.size(); ++i) {
    node = child(node, static_cast<unsigned char>(item_key[i]));
    if (node == kNone) {
      if (stop) *stop = i;
      break;
    }
    if (nodes_[node].key != kNone) longest = nodes_[node].key;
  }
  return longest;
}

std::vector<std::size_t> ItemIndex::matches(std::string_view shipment_key) const {
  std::uint32_t node = 0;
  for (const char c : shipment_key) {
    node = child(node, static_cast<unsigned char>(c));
    if (node == kNone) break;
  }
  if (node == kNone || nodes_[node].key == kNone) {
    throw std::invalid_argument("item index: not a shipment key");
  }
  std::vector<std::size_t> numbers;
  // No number comes twice, as an item is filed under one key only.
  for (const std::uint32_t key : longer_[nodes_[node].key]) {
    numbers.insert(numbers.end(), filed_[key].begin(), filed_[key].end());
  }
  // Items filed under longer keys interleave with the key's own.
  if (longer_[nodes_[node].key].size() > 1) std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace zorpcot
