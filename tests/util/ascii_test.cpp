#include "util/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace zorpcot {
namespace {

// Only the 26 ASCII letters change case: the bytes beside them ("@", "[", "`", "{"), digits,
// punctuation and Windows-1252 letters ("\xF3" ó, "\xD3" Ó) stay as they are.
TEST(AsciiCase, OnlyTheAsciiLettersChange) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  const Case cases[] = {
      {"ayuda/\xF3z", "AYUDA/\xF3Z", "ayuda/\xF3z"},
      {"AYUDA/\xD3Z", "AYUDA/\xD3Z", "ayuda/\xD3z"},
      {"@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
      {"Cot.JPEG 09|?", "COT.JPEG 09|?", "cot.jpeg 09|?"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upper_case(c.text), c.upper) << c.text;
    EXPECT_EQ(lower_case(c.text), c.lower) << c.text;
  }
}

}  // namespace
}  // namespace zorpcot
