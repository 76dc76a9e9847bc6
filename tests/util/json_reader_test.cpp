#include "util/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace zorpcot {
namespace {

// A value written back in one compact form: strings as <text>, numbers as written.
std::string shape(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::null:
      return "null";
    case JsonValue::Kind::boolean:
      return value.flag ? "true" : "false";
    case JsonValue::Kind::number:
      return value.text;
    case JsonValue::Kind::string:
      return "<" + value.text + ">";
    case JsonValue::Kind::array: {
      std::string out = "[";
      for (const JsonValue& item : value.items) out += (out.size() > 1 ? "," : "") + shape(item);
      return out + "]";
    }
    case JsonValue::Kind::object:
      break;
  }
  std::string out = "{";
  for (const JsonMember& member : value.members) {
    out += (out.size() > 1 ? "," : "") + member.name + ":" + shape(member.value);
  }
  return out + "}";
}

TEST(JsonReader, ReadsOneValueWithEscapesResolved) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1,"b":[true,false,null],"c":{}})", "{a:1,b:[true,false,null],c:{}}"},
      {" \t\r\n[ ] \n", "[]"},
      {R"(["\"\\\/\b\f\n\r\t"])", "[<\"\\/\b\f\n\r\t>]"},
      {R"("\u00e9\u0001")", "<\xC3\xA9\x01>"},
      {R"("\ud83d\ude00")", "<\xF0\x9F\x98\x80>"},
      {"\"\xC3\xA9\xE2\x82\xAC\"", "<\xC3\xA9\xE2\x82\xAC>"},
      {"[-0,0.5,1e3,-12.5E-2,10]", "[-0,0.5,1e3,-12.5E-2,10]"},
      {R"({"k":"v","k":"w"})", "{k:<v>,k:<w>}"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const std::optional<JsonValue> value = read_json(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(shape(*value), expected);
  }
  EXPECT_EQ(read_json(R"({"k":"v","k":"w"})")->member("k")->text, "v");
  EXPECT_EQ(read_json(R"({"k":"v"})")->member("K"), nullptr);
}

TEST(JsonReader, RefusesWhatIsNotOneJsonValue) {
  const std::string too_deep = std::string(kJsonDepth + 1, '[') + std::string(kJsonDepth + 1, ']');
  const std::string cases[] = {
      "",
      "   ",
      R"({"a":1)",           // cut
      R"({"a":1}})",         // more after the value
      R"({"a":1} {"b":2})",  // two values
      R"({"a" 1})",
      R"({a:1})",
      R"({"a":1,})",
      "[1,]",
      "[01]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[+1]",
      "[tru]",
      "[nul]",
      "\"a\nb\"",     // a raw control character in a string
      R"("\x")",      // an unknown escape
      R"("\u12")",    // a short \u escape
      R"("\ud83d")",  // a lone high surrogate
      R"("\ude00")",  // a lone low surrogate
      "\"\xC3\"",     // a cut UTF-8 sequence
      "\"\xE9\"",     // a Windows-1252 byte
      "\"abc",        // an unclosed string
      too_deep,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_json(text).has_value());
  }
  // As deep as allowed is read.
  const std::string deepest = std::string(kJsonDepth, '[') + std::string(kJsonDepth, ']');
  EXPECT_TRUE(read_json(deepest).has_value());
}

}  // namespace
}  // namespace zorpcot
