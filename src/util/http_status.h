#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorpcot {

// What an HTTP response's status line says ("HTTP/1.1 502 Bad Gateway").
struct HttpStatus {
  int code = 0;      // the three-digit code; 0 when the line has none ("HTTP/1.1 2000 Odd")
  std::string text;  // what follows the version and its blanks: "502 Bad Gateway"

  // 2xx: the request was taken.
  bool success() const { return code >= 200 && code <= 299; }
  // 1xx: an interim response (such as "100 Continue"); the final one comes after it.
  bool interim() const { return code >= 100 && code <= 199; }
};

// The status of a line that begins with "HTTP/" and holds something after the version and a
// blank; none for any other line. The code is the first three characters after the blanks
// when they are digits followed by a blank or the line's end.
std::optional<HttpStatus> read_status_line(std::string_view line);

}  // namespace zorpcot
