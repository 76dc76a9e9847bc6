#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorpcot {

// Windows-1252, the code page the run's texts are held in, and UTF-8, in which they are shown,
// logged and sometimes read.

// The character the Windows-1252 byte stands for; U+FFFD for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char16_t windows_1252_code_point(char byte);

// The longest UTF-8 form of a Windows-1252 character, in bytes.
inline constexpr std::size_t kLongestUtf8Character = 3;

// The longest UTF-8 form of any code point, in bytes.
inline constexpr std::size_t kLongestUtf8 = 4;

// Writes the code point's UTF-8 form to out, which has room for kLongestUtf8 bytes; the count
// written. Allocates nothing.
std::size_t put_utf8(char32_t code, char* out);

// Writes the UTF-8 form of the Windows-1252 byte's character to out, which has room for
// kLongestUtf8Character bytes; the count written. Allocates nothing, so that a fault handler
// may use it.
std::size_t put_windows_1252_as_utf8(char byte, char* out);

// The Windows-1252 text converted to UTF-8, for showing or logging.
std::string windows_1252_to_utf8(std::string_view text);

// The Windows-1252 text converted to UTF-16, for the system's Unicode message boxes.
std::u16string windows_1252_to_utf16(std::string_view text);

// Whether the bytes are valid UTF-8, and whether they hold a multi-byte sequence (text of
// plain ASCII bytes is valid without one).
struct Utf8Shape {
  bool valid = true;
  bool multibyte = false;
};
Utf8Shape utf8_shape(std::string_view bytes);

// Writes the UTF-8 text as Windows-1252 into out, which has room for text.size() bytes; the
// count written. Nothing at the first sequence that is not valid UTF-8 or whose character has
// no Windows-1252 form (the five undefined bytes take the control characters of their number,
// as Windows maps them).
std::optional<std::size_t> utf8_to_windows_1252(std::string_view text, char* out);

}  // namespace zorpcot
