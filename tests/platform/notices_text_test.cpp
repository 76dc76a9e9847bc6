#include <gtest/gtest.h>

#include <string>

#include "platform/notices.h"

namespace zorpcot {
namespace {

// Windows-1252 bytes reach the message box as the characters they stand for, whatever the
// machine's own code page is.
TEST(NoticeText, Windows1252ToUtf16AndUtf8) {
  const std::string text = "Producci\xF3n \x80 \x93x\x94 \x81";
  EXPECT_EQ(windows1252_to_utf16(text), u"Producci\u00F3n \u20AC \u201Cx\u201D \uFFFD");
  EXPECT_EQ(windows1252_to_utf8(text),
            "Producci\xC3\xB3n \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD");
}

}  // namespace
}  // namespace zorpcot
