#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorpcot {

// JSON strings in UTF-8 from Windows-1252 texts, as the results file and the notice log hold
// them: '"' and '\' escaped, CR, LF and TAB as \r, \n and \t, other control characters as
// \u00XX, every other byte as its character in UTF-8.

// The longest form of one byte in a JSON string, in bytes: "\u00XX".
inline constexpr std::size_t kLongestJsonByte = 6;

// Writes the Windows-1252 byte as a JSON string holds it to out, which has room for
// kLongestJsonByte bytes; the count written. Allocates nothing, so that a fault handler may
// use it.
std::size_t put_json_byte(char byte, char* out);

// The Windows-1252 text as a JSON string, quoted.
std::string json_text(std::string_view windows1252);

}  // namespace zorpcot
