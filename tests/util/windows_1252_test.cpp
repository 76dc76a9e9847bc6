#include "util/windows_1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorpcot {
namespace {

// Windows-1252 bytes reach the message box and the logs as the characters they stand for,
// whatever the machine's own code page is; an undefined byte as U+FFFD.
TEST(Windows1252, ToUtf16AndUtf8) {
  const std::string text = "Producci\xF3n \x80 \x93x\x94 \x81";
  EXPECT_EQ(windows_1252_to_utf16(text), u"Producci\u00F3n \u20AC \u201Cx\u201D \uFFFD");
  EXPECT_EQ(windows_1252_to_utf8(text),
            "Producci\xC3\xB3n \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD");
}

struct Utf8Case {
  std::string label;  // the test's name
  std::string utf8;
  bool valid;
  bool multibyte;
  std::optional<std::string> windows_1252;  // none when it has no Windows-1252 form
};

const Utf8Case kCases[] = {
    {"ascii", "DESTINATARIO 1", true, false, "DESTINATARIO 1"},
    {"latin_letters", "CA\xC3\x91" "ADA G\xC3\x93MEZ", true, true, "CA\xD1" "ADA G\xD3MEZ"},
    {"euro_and_quotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", true, true, "\x80 \x93x\x94"},
    {"undefined_byte_control", "\xC2\x81", true, true, "\x81"},
    {"no_windows_1252_form", "\xE2\x82\xAD", true, true, std::nullopt},
    {"cut_sequence", "ab\xC3", false, false, std::nullopt},
    {"overlong", "\xC0\xAF", false, false, std::nullopt},
    {"surrogate", "\xED\xA0\x80", false, false, std::nullopt},
    {"latin_1_byte", "Producci\xF3n", false, false, std::nullopt},
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ShapeAndWindows1252Form) {
  const Utf8Case& c = GetParam();
  const Utf8Shape shape = utf8_shape(c.utf8);
  EXPECT_EQ(shape.valid, c.valid);
  EXPECT_EQ(shape.multibyte, c.multibyte);
  std::vector<char> out(c.utf8.size());
  const std::optional<std::size_t> written = utf8_to_windows_1252(c.utf8, out.data());
  const std::optional<std::string> converted =
      written ? std::optional<std::string>(std::string(out.data(), *written)) : std::nullopt;
  EXPECT_EQ(converted, c.windows_1252);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace zorpcot
