#pragma once

#include <string>
#include <string_view>

namespace zorpcot {

// Blank byte: space, TAB, CR or LF (the blanks the input files, the answer and the run
// argument may carry around a value).
inline bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An ASCII digit, 0 to 9.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Upper case: a-z become A-Z, every other byte unchanged.
std::string upper_case(std::string_view text);

// Lower case: A-Z become a-z, every other byte unchanged.
std::string lower_case(std::string_view text);

}  // namespace zorpcot
