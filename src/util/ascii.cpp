#include "util/ascii.h"

namespace zorpcot {
namespace {

// The text with the 26 letters from `from` on replaced by those from `to` on.
std::string letters_moved(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
  }
  return result;
}

}  // namespace

std::string upper_case(std::string_view text) { return letters_moved(text, 'a', 'A'); }

std::string lower_case(std::string_view text) { return letters_moved(text, 'A', 'a'); }

}  // namespace zorpcot
