#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot {

struct JsonMember;

// A JSON value read from text, its strings in UTF-8 as written (escapes resolved).
struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool flag = false;                // boolean: its value
  std::string text;                 // string: its characters; number: the number as written
  std::vector<JsonValue> items;     // array: in order
  std::vector<JsonMember> members;  // object: in the order written

  // The object's member of that name (the first, exact comparison); nullptr when there is none
  // or the value is not an object.
  const JsonValue* member(std::string_view name) const;
};

// A member of a JSON object: its name and its value.
struct JsonMember {
  std::string name;
  JsonValue value;
};

// How deep arrays and objects may nest: deeper text is refused rather than read recursively.
inline constexpr std::size_t kJsonDepth = 32;

// The one JSON value the text holds (RFC 8259: blanks around it allowed, nothing else, strings
// valid UTF-8, no lone surrogate escapes); nothing when the text is anything else.
std::optional<JsonValue> read_json(std::string_view text);

}  // namespace zorpcot
