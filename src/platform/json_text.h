#pragma once

#include <string>
#include <string_view>

namespace zorpcot {

// The Windows-1252 text as a JSON string in UTF-8, quoted: '"' and '\' escaped, CR, LF and TAB
// as \r, \n and \t, other control characters as \u00XX.
std::string json_text(std::string_view windows1252);

}  // namespace zorpcot
