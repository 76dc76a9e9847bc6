#pragma once

#include <string>

namespace zorpcot {

// The 8-bit text as UTF-16, read in the code page (CP_ACP for file and host names, CP_UTF8 for
// the desktop's texts); empty when it cannot be converted.
std::wstring wide_text(const std::string& text, unsigned code_page);

}  // namespace zorpcot
