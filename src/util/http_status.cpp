/*
 * Takes the code and the text out of an HTTP status line, keeping the text even when no code can
 * be read from it.
 */
#include "util/http_status.h"

#include "util/ascii.h"

namespace zorpcot {
namespace {

// The code the status text begins with, or 0.
int status_code(std::string_view text) {
  // A fourth character has to be a blank, so "2000 Odd" gives 0 rather than 200.
  if (text.size() < 3 || (text.size() > 3 && text[3] != ' ')) return 0;
  int code = 0;
  for (const char c : text.substr(0, 3)) {
    if (!is_digit(c)) return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

std::optional<HttpStatus> read_status_line(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (!line.starts_with("HTTP/") || space == std::string_view::npos) return std::nullopt;
  std::string_view text = line.substr(space + 1);
  while (text.starts_with(' ')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  return HttpStatus{status_code(text), std::string(text)};
}

}  // namespace zorpcot
