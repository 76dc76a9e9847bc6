#include "cot/xml_reader.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "platform/memory.h"
#include "util/ascii.h"

namespace zorpcot {

namespace {

bool starts_name(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 128;
}

// The character one of the five named references stands for, or 0 for any other reference.
char named_reference(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  return 0;
}

}  // namespace

// Reads the text in one pass from left to right; the open elements are kept on a stack of
// its own (not the call stack), so deep nesting costs memory, never stack. Names, texts and
// contents are spans of the text; only texts whose references were decoded are stored apart.
class XmlParser {
 public:
  // The document's text is read up to its first 2 GiB less one byte, so that stretches fit.
  explicit XmlParser(std::string_view text) {
    doc_.source_ = text;
    in_ = text.substr(0, std::min<std::size_t>(text.size(), TextStretch::kMaxSize));
    doc_.names_.push_back({});  // the empty name of nodes that are not elements
    // An answer of short elements gives about a node per 16 bytes of text.
    doc_.nodes_.reserve(in_.size() / 16);
    prefer_large_pages(doc_.nodes_.data(), doc_.nodes_.capacity() * sizeof(XmlDocument::Node));
  }

  XmlDocument parse() && {
    while (pos_ < in_.size()) {
      const bool went_on = in_[pos_] == '<' ? markup() : character_data();
      if (!went_on) break;  // pos_ stays where the malformation or the cut markup begins
    }
    doc_.read_up_to_ = pos_;
    const auto count = static_cast<std::uint32_t>(doc_.nodes_.size());
    for (const Open& open : open_) doc_.nodes_[open.node].end = count;
    return std::move(doc_);
  }

 private:
  using Node = XmlDocument::Node;

  // An element whose closing tag has not come yet, with the non-blank runs found in it.
  struct Open {
    std::uint32_t node = 0;
    std::size_t runs = 0;
    TextStretch first_run;
  };

  static TextStretch span(std::size_t offset, std::size_t size) {
    return TextStretch::in_first(offset, size);
  }

  // The number of the element name, the same for every element so named.
  std::uint32_t name_number(std::size_t offset, std::size_t size) {
    const auto [entry, added] = names_.try_emplace(in_.substr(offset, size),
                                                   static_cast<std::uint32_t>(doc_.names_.size()));
    if (added) doc_.names_.push_back(span(offset, size));
    return entry->second;
  }

  std::uint32_t add(XmlNodeKind kind, std::uint32_t name, TextStretch text) {
    const auto id = static_cast<std::uint32_t>(doc_.nodes_.size());
    Node node;
    node.head = static_cast<std::uint32_t>(kind) << XmlDocument::kKindShift | name;
    node.text = text;
    node.end = id + 1;
    doc_.nodes_.push_back(node);
    return id;
  }

  // Whether another node, or another element name, can still be numbered.
  bool room_for_more() const {
    return doc_.nodes_.size() < std::numeric_limits<std::uint32_t>::max() - 1 &&
           doc_.names_.size() < XmlDocument::kNameMask;
  }

  // A run of character data up to the next "<": trimmed of blanks, dropped when blank,
  // else kept as a text node with the five named references decoded.
  bool character_data() {
    std::size_t stop = in_.find('<', pos_);
    if (stop == std::string_view::npos) stop = in_.size();
    std::size_t first = pos_;
    while (first < stop && is_blank_char(in_[first])) ++first;
    std::size_t last = stop;
    while (last > first && is_blank_char(in_[last - 1])) --last;
    if (first < last) {
      if (!room_for_more()) return false;
      TextStretch run = span(first, last - first);
      if (in_.substr(first, last - first).find('&') != std::string_view::npos) {
        const std::size_t offset = doc_.decoded_.size();
        if (!decode(first, last)) return false;
        run = TextStretch::in_second(offset, doc_.decoded_.size() - offset);
      }
      add(XmlNodeKind::text, 0, run);
      if (!open_.empty() && ++open_.back().runs == 1) open_.back().first_run = run;
    }
    pos_ = stop;
    return true;
  }

  // Appends in_[first, last) to the decoded texts with the five named references decoded and
  // every other one kept as written. A reference runs from "&" to the next ";"; an "&" with no
  // ";" after it in the run is a plain character. False, with pos_ at the "&", for "&;" or an
  // "&" inside a reference.
  bool decode(std::size_t first, std::size_t last) {
    std::string& out = doc_.decoded_;
    const std::string_view run = in_.substr(first, last - first);
    const std::size_t last_semicolon = run.rfind(';');
    std::size_t i = 0;
    while (i < run.size()) {
      std::size_t amp = run.find('&', i);
      if (last_semicolon == std::string_view::npos || amp > last_semicolon) amp = run.size();
      out.append(run.substr(i, amp - i));
      if (amp == run.size()) break;
      const std::size_t end = run.find_first_of(";&", amp + 1);
      if (run[end] == '&' || end == amp + 1) {
        pos_ = first + amp;
        return false;
      }
      const std::string_view whole = run.substr(amp, end + 1 - amp);
      const char decoded = named_reference(whole.substr(1, whole.size() - 2));
      if (decoded != 0) {
        out.push_back(decoded);
      } else {
        out.append(whole);
      }
      i = end + 1;
    }
    return true;
  }

  bool markup() {
    if (pos_ + 1 >= in_.size()) return false;
    const std::string_view rest = in_.substr(pos_);
    switch (rest[1]) {
      case '/':
        return end_tag();
      case '?':
        return enclosed(XmlNodeKind::instruction, "<?", "?>");
      case '!':
        if (rest.starts_with("<!--")) return enclosed(XmlNodeKind::comment, "<!--", "-->");
        if (rest.starts_with("<![CDATA[")) return enclosed(XmlNodeKind::cdata, "<![CDATA[", "]]>");
        return declaration();
      default:
        return starts_name(rest[1]) && start_tag();
    }
  }

  // A node whose content runs from the opening text to the closing one.
  bool enclosed(XmlNodeKind kind, std::string_view opening, std::string_view closing) {
    const std::size_t start = pos_ + opening.size();
    const std::size_t close = in_.find(closing, start);
    if (close == std::string_view::npos || !room_for_more()) return false;
    add(kind, 0, span(start, close - start));
    pos_ = close + closing.size();
    return true;
  }

  // "<!" up to its ">", stepping over quoted texts and a bracketed internal subset (with
  // its comments). Kept as written; nothing in it is ever acted upon.
  bool declaration() {
    char quote = 0;
    std::size_t depth = 0;
    for (std::size_t i = pos_ + 2; i < in_.size(); ++i) {
      const char c = in_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        if (depth > 0) --depth;
      } else if (depth > 0 && in_.substr(i).starts_with("<!--")) {
        const std::size_t end = in_.find("-->", i + 4);
        if (end == std::string_view::npos) return false;
        i = end + 2;
      } else if (c == '>' && depth == 0) {
        if (!room_for_more()) return false;
        add(XmlNodeKind::declaration, 0, span(pos_ + 2, i - pos_ - 2));
        pos_ = i + 1;
        return true;
      }
    }
    return false;
  }

  // "<name ...>" or "<name .../>"; attributes are stepped over (quotes respected), not kept.
  bool start_tag() {
    std::size_t name_end = pos_ + 1;
    while (name_end < in_.size() && !is_blank_char(in_[name_end]) && in_[name_end] != '/' &&
           in_[name_end] != '>') {
      ++name_end;
    }
    char quote = 0;
    char last = 0;  // the last byte before ">" that is not blank
    std::size_t i = name_end;
    for (; i < in_.size(); ++i) {
      const char c = in_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '>') break;
      if (c == '"' || c == '\'') quote = c;
      if (!is_blank_char(c)) last = c;
    }
    if (i == in_.size() || !room_for_more()) return false;
    const std::uint32_t id =
        add(XmlNodeKind::element, name_number(pos_ + 1, name_end - pos_ - 1), {});
    pos_ = i + 1;
    if (last == '/') {
      doc_.nodes_[id].head |= XmlDocument::kClosed;
    } else {
      open_.push_back({id, 0, {}});
    }
    return true;
  }

  // "</name>": closes the open element when the names match exactly and gives it its text.
  bool end_tag() {
    const std::size_t name_start = pos_ + 2;
    std::size_t name_end = name_start;
    while (name_end < in_.size() && !is_blank_char(in_[name_end]) && in_[name_end] != '>') {
      ++name_end;
    }
    const std::size_t close = in_.find('>', name_end);
    if (close == std::string_view::npos || open_.empty()) return false;
    Node& node = doc_.nodes_[open_.back().node];
    if (doc_.view(doc_.names_[node.head & XmlDocument::kNameMask]) !=
        in_.substr(name_start, name_end - name_start)) {
      return false;
    }
    if (open_.back().runs == 1) {
      node.text = open_.back().first_run;
      if (doc_.nodes_.size() == open_.back().node + std::size_t{2} &&
          doc_.kind(open_.back().node + 1) == XmlNodeKind::text) {
        doc_.nodes_.pop_back();  // the run is the element's only content
      }
    }
    node.end = static_cast<std::uint32_t>(doc_.nodes_.size());
    node.head |= XmlDocument::kClosed;
    open_.pop_back();
    pos_ = close + 1;
    return true;
  }

  XmlDocument doc_;
  std::string_view in_;  // the caller's text, up to where it may be read
  std::size_t pos_ = 0;
  std::vector<Open> open_;
  std::unordered_map<std::string_view, std::uint32_t> names_;
};

XmlDocument XmlDocument::parse_in_place(std::string_view text) { return XmlParser(text).parse(); }

std::optional<XmlNodeId> XmlDocument::parent(XmlNodeId node) const {
  // The nearest node before it whose subtree reaches past it.
  for (XmlNodeId before = node; before > 0; --before) {
    if (nodes_[before - 1].end > node) return before - 1;
  }
  return std::nullopt;
}

std::optional<XmlNodeId> XmlDocument::find_first(std::string_view name) const {
  return find_from(0, name);
}

std::optional<XmlNodeId> XmlDocument::find_next(XmlNodeId after, std::string_view name) const {
  return find_from(after + 1, name);
}

std::optional<XmlNodeId> XmlDocument::find_from(XmlNodeId from, std::string_view name) const {
  for (XmlNodeId id = from; id < nodes_.size(); ++id) {
    if (kind(id) == XmlNodeKind::element && this->name(id) == name) return id;
  }
  return std::nullopt;
}

}  // namespace zorpcot
