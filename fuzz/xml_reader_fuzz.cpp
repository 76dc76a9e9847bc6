// Feeds arbitrary bytes to the XML reader and checks that the tree it keeps is sound: nodes
// in document order, subtrees nested, element texts trimmed, find first / find next agreeing
// with a plain scan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cot/xml_reader.h"

namespace {

using zorpcot::XmlDocument;
using zorpcot::XmlNodeId;
using zorpcot::XmlNodeKind;

void check(bool condition) {
  if (!condition) std::abort();
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void check_node(const XmlDocument& document, XmlNodeId id) {
  const auto below = document.descendants(id);
  check(below.first == id + 1 && below.first <= below.last && below.last <= document.size());
  if (const auto parent = document.parent(id)) {
    check(*parent < id && document.kind(*parent) == XmlNodeKind::element);
    check(id < document.descendants(*parent).last);
  }
  const XmlNodeKind kind = document.kind(id);
  const std::string_view text = document.text(id);
  if (kind == XmlNodeKind::element || kind == XmlNodeKind::text) {
    check(text.empty() || (!blank(text.front()) && !blank(text.back())));
  }
  if (kind == XmlNodeKind::element) {
    check(!document.name(id).empty());
  } else {
    check(below.empty());
  }
}

// Find first and find next visit exactly the elements with the name, in order.
void check_search(const XmlDocument& document, std::string_view name) {
  auto found = document.find_first(name);
  for (XmlNodeId id = 0; id < document.size(); ++id) {
    if (document.kind(id) != XmlNodeKind::element || document.name(id) != name) continue;
    check(found && *found == id);
    found = document.find_next(id, name);
  }
  check(!found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const XmlDocument document = XmlDocument::parse_in_place(input);
  check(document.read_up_to() <= size);
  for (XmlNodeId id = 0; id < document.size(); ++id) check_node(document, id);
  check_search(document, "remito");
  for (XmlNodeId id = 0; id < document.size(); ++id) {
    if (document.kind(id) == XmlNodeKind::element) {
      check_search(document, document.name(id));
      break;
    }
  }
  return 0;
}
