/*
 * Checks what XmlDocument makes of well-formed, malformed and cut-off text. A table of documents
 * runs through one parameterized test, which parses each, looks elements up by name and compares
 * the point where reading stopped. Further tests flatten the whole node list to strings, so that
 * node order, parents and texts show at once, and two go a million levels deep. Malformed input is
 * no failure here: what was read before the bad spot stays available, and read_up_to tells where
 * that spot is.
 */
#include "cot/xml_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace zorpcot {
namespace {

// The element texts of every element with the name, in the order find first / find next give
// them. An element text is never empty, so "" stands for an element without text.
std::vector<std::string> texts_of(const XmlDocument& document, std::string_view name) {
  std::vector<std::string> texts;
  // find_next continues from the element just found, so elements nested in a match are visited
  // too.
  for (auto element = document.find_first(name); element;
       element = document.find_next(*element, name)) {
    texts.emplace_back(document.text(*element));
  }
  return texts;
}

// An empty list means that no such element is found, while {""} means one element that has no
// text.
struct Lookup {
  std::string name;
  std::vector<std::string> texts;
};

struct DocumentCase {
  std::string label;
  std::string document;
  std::vector<Lookup> lookups;
  std::string unread;  // the part of the document after the point where reading stopped
};

// An element gets its text only with its matching closing tag. In "<a><b>x</b><c>y</d>", b keeps
// "x", while c is found but has no text, and reading stops at "</d>". An element whose start tag
// is cut off is not found at all. The unread part begins at the "<" or "&" of the construct that
// could not be read; text that merely ends with elements still open counts as read to the end.
const std::vector<DocumentCase> kDocuments = {
    {"nested", "<a><b>x</b><c>y</c></a>", {{"a", {""}}, {"b", {"x"}}, {"c", {"y"}}}, ""},
    {"blanks around a run go, inside it stay",
     "<a>\n\t  line 1\r\n   line 2 \t\r\n</a>",
     {{"a", {"line 1\r\n   line 2"}}},
     ""},
    {"blank or empty elements have no text",
     "<r><a> \t\r\n </a><b></b><c/><d x='1' /></r>",
     {{"a", {""}}, {"b", {""}}, {"c", {""}}, {"d", {""}}},
     ""},
    {"two runs around a child: no text", "<a>x<b/>y</a>", {{"a", {""}}, {"b", {""}}}, ""},
    {"one run and a blank one", "<a>\n x <b>y</b>\n </a>", {{"a", {"x"}}, {"b", {"y"}}}, ""},
    {"CDATA is never a run",
     "<r><a><![CDATA[x]]></a><b> x <![CDATA[ <y> ]]> </b><c>x<![CDATA[y]]>z</c></r>",
     {{"a", {""}}, {"b", {"x"}}, {"c", {""}}, {"y", {}}},
     ""},
    {"a comment separates runs and is not read",
     "<r><a>x<!-- c -->y</a><b><!-- <c>z</c> -->w</b></r>",
     {{"a", {""}}, {"b", {"w"}}, {"c", {}}},
     ""},
    {"the five named references are decoded",
     "<a>A &amp; B &lt;&gt;&quot;&apos;</a>",
     {{"a", {"A & B <>\"'"}}},
     ""},
    {"every other reference stays as written",
     "<r><a>&#209;&#xD1;&nbsp;&AMP;&e;</a><b>&amp;lt;</b></r>",
     {{"a", {"&#209;&#xD1;&nbsp;&AMP;&e;"}}, {"b", {"&lt;"}}},
     ""},
    {"an & without a ; after it is a character",
     "<r><a>AT&T</a><b>a & b &</b></r>",
     {{"a", {"AT&T"}}, {"b", {"a & b &"}}},
     ""},
    {"bytes pass unchanged",
     "<r><a>\xE9\xF1 caf\xC3\xA9 \x01</a><\xD1u>v</\xD1u></r>",
     {{"a", {"\xE9\xF1 caf\xC3\xA9 \x01"}}, {"\xD1u", {"v"}}},
     ""},
    {"declaration, DOCTYPE and entity definitions are never acted upon",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
     "<!DOCTYPE r [ <!ENTITY e SYSTEM \"http://127.0.0.1:9/x\"> <!-- it's ]> --> ]>\n"
     "<r>&e;</r>",
     {{"r", {"&e;"}}, {"ENTITY", {}}},
     ""},
    {"text before the first element", "HTTP/1.1 200 OK & more\r\n\r\n<a>x</a>", {{"a", {"x"}}}, ""},
    {"attributes are stepped over, quotes respected",
     R"(<r><a x="1>2" y='/'>t</a><b z="<c>"/></r>)",
     {{"a", {"t"}}, {"b", {""}}, {"c", {}}},
     ""},
    {"names match exactly: case and namespace prefix count",
     "<r><ns:a>x</ns:a><A>y</A><ab>z</ab><a>w</a></r>",
     {{"a", {"w"}}, {"ns:a", {"x"}}, {"A", {"y"}}},
     ""},
    {"find next visits descendants first, then the following elements",
     "<r><x>1<x>2</x></x><y><x>3</x></y></r><x>4</x>",
     {{"x", {"1", "2", "3", "4"}}},
     ""},
    {"closing tag that does not match",
     "<a><b>x</b><c>y</d><e>z</e></a>",
     {{"a", {""}}, {"b", {"x"}}, {"c", {""}}, {"e", {}}},
     "</d><e>z</e></a>"},
    {"closing tag with nothing open", "<a>x</a></a><b/>", {{"a", {"x"}}, {"b", {}}}, "</a><b/>"},
    {"& inside a reference",
     "<a><b>x</b><c>p &am&p; q</c><e/></a>",
     {{"b", {"x"}}, {"c", {""}}, {"e", {}}},
     "&am&p; q</c><e/></a>"},
    {"empty reference",
     "<a><b>x</b><c>p &; q</c><e/></a>",
     {{"c", {""}}, {"e", {}}},
     "&; q</c><e/></a>"},
    {"tag name beginning with a blank",
     "<a><b>x</b>< c>y</c></a>",
     {{"b", {"x"}}, {"c", {}}},
     "< c>y</c></a>"},
    {"tag name beginning with a digit", "<a><b>x</b><1c/></a>", {{"a", {""}}}, "<1c/></a>"},
    {"tag name beginning with an underscore", "<a><_c/></a>", {{"a", {""}}}, "<_c/></a>"},
    {"cut inside a text", "<a><b>x</b><c>y", {{"b", {"x"}}, {"c", {""}}}, ""},
    {"cut inside a closing tag", "<a><b>x</b><c>y</c", {{"b", {"x"}}, {"c", {""}}}, "</c"},
    {"cut inside an attribute", "<a><b>x</b><c d=\"e>", {{"b", {"x"}}, {"c", {}}}, "<c d=\"e>"},
    {"cut inside a comment", "<a>x<!-- <b/>", {{"a", {""}}, {"b", {}}}, "<!-- <b/>"},
    {"cut after <", "<a>x<", {{"a", {""}}}, "<"},
    {"an HTML error page is read up to its first mismatch",
     "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>502 Bad Gateway</title>"
     "</head><body><p>AT&T &nbsp;</p></body></html>",
     {{"title", {"502 Bad Gateway"}}, {"html", {""}}, {"p", {}}},
     "</head><body><p>AT&T &nbsp;</p></body></html>"},
    {"empty text", "", {{"a", {}}}, ""},
};

// GoogleTest finds this overload by the argument's type and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.label; }

// The label with every character that is not a letter or digit turned into "_".
std::string test_name(std::string label) {
  // GoogleTest wants parameter names of letters, digits and underscores, without duplicates. "cut
  // after <" becomes "cut_after__", so two labels that differ only in punctuation would collide.
  for (char& c : label) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return label;
}

class DocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentTest, FindsElementsWithTheirTexts) {
  const DocumentCase& c = GetParam();
  const XmlDocument document = XmlDocument::parse_in_place(c.document);
  for (const Lookup& lookup : c.lookups) {
    EXPECT_EQ(texts_of(document, lookup.name), lookup.texts) << "element " << lookup.name;
  }
  // When everything was read the offset equals the size, for which substr gives "" and does not
  // throw.
  EXPECT_EQ(c.document.substr(document.read_up_to()), c.unread);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentTest, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) { return test_name(info.param.label); });

// Every node of the document in order, as kind:name:text>parent ("-" for the top level).
std::vector<std::string> listing(const XmlDocument& document) {
  // Indexed by the numeric value of the node's kind, so the order here must follow the
  // enumerators; a new kind needs an entry too.
  static constexpr std::array<const char*, 6> kKinds = {"element", "text",        "cdata",
                                                        "comment", "instruction", "declaration"};
  std::vector<std::string> nodes;
  // Ids run from 0 without gaps in document order, so the position in the list is the id that the
  // parent numbers refer to.
  for (XmlNodeId id = 0; id < document.size(); ++id) {
    const auto parent = document.parent(id);
    nodes.push_back(std::string(kKinds[static_cast<int>(document.kind(id))]) + ":" +
                    std::string(document.name(id)) + ":" + std::string(document.text(id)) + ">" +
                    (parent ? std::to_string(*parent) : "-"));
  }
  return nodes;
}

// Copies the range into a vector, which can be compared with a literal list and printed on
// failure.
std::vector<XmlNodeId> ids(XmlNodeRange nodes) {
  std::vector<XmlNodeId> list;
  for (const XmlNodeId id : nodes) list.push_back(id);
  return list;
}

TEST(XmlDocument, KeepsEveryKindOfNodeInDocumentOrder) {
  const XmlDocument document = XmlDocument::parse_in_place(
      "<?xml version=\"1.0\"?>lead<!DOCTYPE r><r> t <a><b/> u </a><!--c--><?p x?>"
      "<![CDATA[ d&amp; ]]></r> tail ");
  // Counting from 0, r is node 3, a is 5 and b is 6, hence "text::u>5". An element with one run of
  // text shows it on itself and again in a text node when it has other content. The CDATA node
  // keeps its blanks and its undecoded reference.
  EXPECT_EQ(listing(document), (std::vector<std::string>{
                                   "instruction::xml version=\"1.0\">-",
                                   "text::lead>-",
                                   "declaration::DOCTYPE r>-",
                                   "element:r:t>-",
                                   "text::t>3",
                                   "element:a:u>3",
                                   "element:b:>5",
                                   "text::u>5",
                                   "comment::c>3",
                                   "instruction::p x>3",
                                   "cdata:: d&amp; >3",
                                   "text::tail>-",
                               }));
  const auto r = document.find_first("r");
  ASSERT_TRUE(r);
  // The descendants are the unbroken ids after r up to its closing tag; the trailing text, node
  // 11, lies outside.
  EXPECT_EQ(ids(document.descendants(*r)), (std::vector<XmlNodeId>{4, 5, 6, 7, 8, 9, 10}));
  // Node 6 is an element without content and node 7 is a text: both give an empty range.
  EXPECT_TRUE(document.descendants(6).empty());
  EXPECT_TRUE(document.descendants(7).empty());
}

TEST(XmlDocument, ElementTextThatIsTheOnlyContentIsNoNode) {
  const XmlDocument document =
      XmlDocument::parse_in_place("<r><a>x</a><b>y<!--c--></b><c>p&amp;q</c><d>z");
  // The texts of a and c are held by the elements alone. The comment in b makes its "y" a node as
  // well, and d is never closed, so "z" is a node while d itself stays without text.
  EXPECT_EQ(listing(document), (std::vector<std::string>{
                                   "element:r:>-",
                                   "element:a:x>0",
                                   "element:b:y>0",
                                   "text::y>2",
                                   "comment::c>2",
                                   "element:c:p&q>0",
                                   "element:d:>0",
                                   "text::z>6",
                               }));
  EXPECT_TRUE(document.descendants(1).empty());
}

TEST(XmlDocument, DescendantsOfAnElementLeftOpenRunToTheEnd) {
  const XmlDocument document = XmlDocument::parse_in_place("<r><a><b>x</b><c>y");
  // The ids are r 0, a 1, b 2, c 3 and the text "y" 4; "x" has no node, being all that b contains.
  // With a never closed, its range reaches the last node.
  EXPECT_EQ(ids(document.descendants(1)), (std::vector<XmlNodeId>{2, 3, 4}));
  EXPECT_EQ(document.descendants(0).size(), 4U);
}

// Deep enough that one nested call for each level would be likely to exhaust the stack.
constexpr std::size_t kDepth = 1'000'000;

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text.append(piece);
  return text;
}

TEST(XmlDocument, ReadsAMillionLevelsOfNesting) {
  const std::string text = repeated("<a>", kDepth) + " deep " + repeated("</a>", kDepth);
  const XmlDocument document = XmlDocument::parse_in_place(text);
  ASSERT_EQ(document.size(), kDepth);  // the innermost element's text is no node of its own
  // Ids follow the nesting here, so each level's parent is the id before it.
  const XmlNodeId innermost = kDepth - 1;
  EXPECT_EQ(document.text(innermost), "deep");
  EXPECT_EQ(document.parent(innermost), innermost - 1);
  EXPECT_EQ(document.text(0), "");
  EXPECT_EQ(document.descendants(0).size(), kDepth - 1);
  // Walks every level through find_next, so a search that restarted from the top at each step
  // would take far too long.
  std::size_t found = 0;
  for (auto a = document.find_first("a"); a; a = document.find_next(*a, "a")) ++found;
  EXPECT_EQ(found, kDepth);
}

TEST(XmlDocument, KeepsAMillionOpenLevelsWithoutTexts) {
  // Every level leaves two nodes, the element with an even id and its "x" with the next odd one.
  // The final tag matches no open element, so no level is ever closed.
  const std::string text = repeated("<a>x", kDepth) + "</b>";
  const XmlDocument document = XmlDocument::parse_in_place(text);
  EXPECT_EQ(document.size(), 2 * kDepth);
  // Reading stops at the "<" of the four-character "</b>".
  EXPECT_EQ(document.read_up_to(), text.size() - 4);
  EXPECT_EQ(document.text(0), "");
  // The innermost element has the id 2 * kDepth - 2. Though "x" is its only content, it was never
  // closed, so the text belongs to the node after it.
  EXPECT_EQ(document.text(2 * kDepth - 2), "");
  EXPECT_EQ(document.text(2 * kDepth - 1), "x");
  EXPECT_EQ(document.descendants(0).size(), 2 * kDepth - 1);
}

}  // namespace
}  // namespace zorpcot
