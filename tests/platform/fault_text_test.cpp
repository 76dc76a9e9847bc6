// The fault handler's JSON strings are written as every other JSON string of the files is.
#include "platform/fault_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "util/json_text.h"

namespace zorpcot {
namespace {

struct JsonCase {
  std::string label;  // the test's name
  std::string windows_1252;
  std::string json;
};

// Each Windows-1252 byte becomes UTF-8: F3 gives C3 B3, and 80, the euro sign, gives E2 82 AC.
// Bytes 81 and 9D have no character there and give U+FFFD, EF BF BD. Controls below 0x20 are
// escaped, while 7F passes through as it is.
const JsonCase kCases[] = {
    {"plain", "ERROR AL TRAMITAR EL COT", "\"ERROR AL TRAMITAR EL COT\""},
    {"quote_and_backslash", "C:\\cot \"1\"", "\"C:\\\\cot \\\"1\\\"\""},
    {"line_breaks_and_tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
    {"other_controls", "\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
    {"letters_above_0xa0", "Producci\xF3n \xD1", "\"Producci\xC3\xB3n \xC3\x91\""},
    {"bytes_0x80_to_0x9f", "\x80\x93\x9F", "\"\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8\""},
    {"undefined_bytes", "\x81\x9D", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

class JsonWritersTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonWritersTest, WriteTheSameString) {
  const JsonCase& c = GetParam();
  EXPECT_EQ(json_text(c.windows_1252), c.json);
  const auto fault_text = std::make_unique<FaultText>();
  // Takes a C string, so a case with a NUL byte inside would be cut short here but not in
  // json_text.
  fault_text->put_json(c.windows_1252.c_str());
  EXPECT_EQ(std::string(fault_text->c_str()), c.json);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonWritersTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace zorpcot
