/*
 * Checks read_status_line against a table of well-formed, odd and refused lines, comparing the
 * code, the text and the two classifications drawn from the code.
 */
#include "util/http_status.h"

#include <gtest/gtest.h>

#include <string>

namespace zorpcot {
namespace {

// A status line gives its code and what follows the version; the code is three digits ending
// the line or followed by a blank. Lines that are no status line give nothing.
TEST(HttpStatus, StatusLinesAsServersAndProxiesWriteThem) {
  // read says whether the line is a status line at all. One with a malformed code still is, but
  // with code 0: "2000" is not cut to 200, and 0 is neither success nor interim. The rows 199, 299
  // and 300 pin the edges: 199 is still interim, 299 still success, 300 neither. In the row with
  // two blanks, both are dropped from the text.
  const struct {
    std::string line;
    bool read;
    int code;
    std::string text;
    bool success;
    bool interim;
  } cases[] = {
      {"HTTP/1.1 200 OK", true, 200, "200 OK", true, false},
      {"HTTP/1.0 204", true, 204, "204", true, false},
      {"HTTP/1.1  299 Odd but fine", true, 299, "299 Odd but fine", true, false},
      {"HTTP/1.1 100 Continue", true, 100, "100 Continue", false, true},
      {"HTTP/1.1 103 Early Hints", true, 103, "103 Early Hints", false, true},
      {"HTTP/1.1 199", true, 199, "199", false, true},
      {"HTTP/1.1 300 Multiple Choices", true, 300, "300 Multiple Choices", false, false},
      {"HTTP/1.1 502 Bad Gateway", true, 502, "502 Bad Gateway", false, false},
      {"HTTP/1.1 2000 Odd", true, 0, "2000 Odd", false, false},
      {"HTTP/1.1 20 Short", true, 0, "20 Short", false, false},
      {"HTTP/1.1 2x0 Letters", true, 0, "2x0 Letters", false, false},
      {"HTTP/1.1 100-Continue", true, 0, "100-Continue", false, false},
      {"HTTP/1.1", false, 0, "", false, false},
      {"HTTP/1.1 ", false, 0, "", false, false},
      {"http/1.1 200 OK", false, 0, "", false, false},
      {"ICY 200 OK", false, 0, "", false, false},
      {"", false, 0, "", false, false},
  };
  for (const auto& c : cases) {
    const std::optional<HttpStatus> status = read_status_line(c.line);
    // Ends the test on a mismatch, so the checks below never read an empty result; rows rightly
    // refused are skipped by the next line.
    ASSERT_EQ(status.has_value(), c.read) << c.line;
    if (!status) continue;
    EXPECT_EQ(status->code, c.code) << c.line;
    EXPECT_EQ(status->text, c.text) << c.line;
    EXPECT_EQ(status->success(), c.success) << c.line;
    EXPECT_EQ(status->interim(), c.interim) << c.line;
  }
}

}  // namespace
}  // namespace zorpcot
