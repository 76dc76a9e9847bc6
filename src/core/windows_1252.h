#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zorpcot {

// Whether the bytes are valid UTF-8, and whether they hold a multi-byte sequence (text of
// plain ASCII bytes is valid without one).
struct Utf8Shape {
  bool valid = true;
  bool multibyte = false;
};
Utf8Shape utf8_shape(std::string_view bytes);

// Writes the UTF-8 text as Windows-1252 into out, which has room for text.size() bytes; the
// count written. Nothing at the first sequence that is not valid UTF-8 or whose character has
// no Windows-1252 form.
std::optional<std::size_t> utf8_to_windows_1252(std::string_view text, char* out);

}  // namespace zorpcot
