#include "util/json_text.h"

#include <cstring>

#include "util/windows_1252.h"

namespace zorpcot {
namespace {

// The two-character escapes; 0 for a byte without one.
char short_escape(char byte) {
  switch (byte) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

}  // namespace

std::size_t put_json_byte(char byte, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (const char escape = short_escape(byte)) {
    out[0] = '\\';
    out[1] = escape;
    return 2;
  }
  const auto value = static_cast<unsigned char>(byte);
  if (value < 0x20) {
    const char escaped[kLongestJsonByte] = {
        '\\', 'u', '0', '0', kHex[value >> 4], kHex[value & 15]};
    std::memcpy(out, escaped, kLongestJsonByte);
    return kLongestJsonByte;
  }
  // Takes at most three bytes, well within the six out has.
  return put_windows_1252_as_utf8(byte, out);
}

std::string json_text(std::string_view windows1252) {
  std::string out = "\"";
  // Room for the quotes and one byte per character; escapes and multi-byte characters make the
  // string grow further.
  out.reserve(windows1252.size() + 2);
  char escaped[kLongestJsonByte];
  for (const char c : windows1252) out.append(escaped, put_json_byte(c, escaped));
  return out + "\"";
}

}  // namespace zorpcot
