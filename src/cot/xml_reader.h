#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/text_stretch.h"

namespace zorpcot {

// The kinds of node an XML document holds.
enum class XmlNodeKind {
  element,
  text,         // a run of character data that is not blank: trimmed, the five entities decoded
  cdata,        // a CDATA section
  comment,      // a comment
  instruction,  // a processing instruction, the XML declaration among them
  declaration,  // a DOCTYPE or another "<!" declaration; kept as written, never expanded
};

// A node of a document, identified by its position in document order (0 is the first node).
using XmlNodeId = std::size_t;

// Consecutive nodes in document order, from first up to (not including) last.
struct XmlNodeRange {
  struct Iterator {
    XmlNodeId id = 0;
    XmlNodeId operator*() const { return id; }
    Iterator& operator++() {
      ++id;
      return *this;
    }
    bool operator==(const Iterator&) const = default;
  };
  XmlNodeId first = 0;
  XmlNodeId last = 0;
  Iterator begin() const { return {first}; }
  Iterator end() const { return {last}; }
  bool empty() const { return first == last; }
  std::size_t size() const { return last - first; }
};

// An XML document read leniently into a tree. The nodes are kept in document order (an
// element, then its descendants, then its following siblings), so an element's descendants
// are the nodes right after it. Reading never fails as a whole: it stops at the first
// malformation or at markup cut off by the end of the text and keeps the tree built so far.
// No external entity, DTD or network access of any kind; linear time; no recursion, so any
// depth of nesting is handled.
class XmlDocument {
 public:
  // Reads the text in place: the document refers to the text, which must outlive it
  // unchanged. Stops at a closing tag that does not match the open element, an "&" inside a
  // reference, an empty reference "&;", a tag name that does not begin with a letter (A-Z,
  // a-z, or any byte from 128 on), markup left unfinished at the end of the text, or after
  // 2 GiB less one byte. An element still open where reading stopped is kept but has no
  // element text. An element whose only content is its element text has no descendants, so
  // that a large answer of short elements takes fewer nodes.
  static XmlDocument parse_in_place(std::string_view text);

  // How many nodes the document holds.
  std::size_t size() const { return nodes_.size(); }
  // Where reading stopped: the size of the text when it was read to its end, else the offset
  // of the malformation or of the unfinished markup. For tests and the fuzz target.
  std::size_t read_up_to() const { return read_up_to_; }

  XmlNodeKind kind(XmlNodeId node) const {
    return static_cast<XmlNodeKind>(nodes_[node].head >> kKindShift);
  }
  // An element's name, as written (a namespace prefix is part of it); "" for other nodes.
  std::string_view name(XmlNodeId node) const {
    return view(names_[nodes_[node].head & kNameMask]);
  }
  // Whether an element's end was read (its closing tag, or a tag closed by "/>"); false for
  // one still open where reading stopped. Other nodes are always complete.
  bool closed(XmlNodeId node) const {
    return kind(node) != XmlNodeKind::element || (nodes_[node].head & kClosed) != 0;
  }
  // An element's element text: its one non-blank run of character data directly inside it,
  // when it has exactly one and was closed, else ""; a text node's run; the content of any
  // other node as written.
  std::string_view text(XmlNodeId node) const { return view(nodes_[node].text); }
  // The element holding the node; none at the top level. Looks back from the node, so it
  // takes as long as the nodes between the two. For tests and the fuzz target.
  std::optional<XmlNodeId> parent(XmlNodeId node) const;

  // The first element in document order with exactly this name, or none.
  std::optional<XmlNodeId> find_first(std::string_view name) const;
  // The next element in document order after the given node (its descendants come first)
  // with exactly this name, or none.
  std::optional<XmlNodeId> find_next(XmlNodeId after, std::string_view name) const;
  // Every node below the node, at any depth, in document order; not the node itself.
  XmlNodeRange descendants(XmlNodeId node) const { return {node + 1, nodes_[node].end}; }

 private:
  friend class XmlParser;
  // 16 bytes a node: a large answer is held as a few nodes per element besides its text.
  struct Node {
    std::uint32_t head = 0;  // kind, closed and name, packed
    TextStretch text;        // of the text read (first) or of decoded_ (second)
    std::uint32_t end = 0;   // one past the last node of its subtree
  };
  static constexpr int kKindShift = 29;
  static constexpr std::uint32_t kClosed = std::uint32_t{1} << 27;
  static constexpr std::uint32_t kNameMask = kClosed - 1;

  std::string_view view(TextStretch stretch) const { return stretch.in(source_, decoded_); }
  std::optional<XmlNodeId> find_from(XmlNodeId from, std::string_view name) const;
  std::string_view source_;         // the caller's text
  std::string decoded_;             // texts with references decoded, one after the other
  std::vector<TextStretch> names_;  // the distinct element names; 0 is the empty name
  std::vector<Node> nodes_;
  std::size_t read_up_to_ = 0;
};

}  // namespace zorpcot
