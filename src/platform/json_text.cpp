/*
 * Turns Windows-1252 text into a quoted JSON string, converting to UTF-8 first and then escaping
 * byte by byte.
 */
#include "platform/json_text.h"

#include <cstdio>

#include "platform/notices.h"

namespace zorpcot {

std::string json_text(std::string_view windows1252) {
  std::string out = "\"";
  for (const char c : windows1252_to_utf8(std::string(windows1252))) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace zorpcot
