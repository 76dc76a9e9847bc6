#include "util/windows_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zorpcot {
namespace {

// The characters of the Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number,
// as Windows maps them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Where the first byte of 128 or more lies from i on (the text's size when none), eight bytes
// at a time.
std::size_t ascii_end(std::string_view text, std::size_t i) {
  for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// A character decoded from UTF-8 and the bytes its sequence takes.
struct Decoded {
  char32_t code;
  std::size_t length;
};

// The sequence at i: the shortest form only, no surrogates, nothing past U+10FFFF.
std::optional<Decoded> decode(std::string_view text, std::size_t i) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Decoded{code, length};
}

// The Windows-1252 byte of the character, if it has one.
std::optional<char> windows_1252_byte(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  const auto found = std::find(kWindows1252High.begin(), kWindows1252High.end(), code);
  if (found == kWindows1252High.end()) return std::nullopt;
  return static_cast<char>(0x80 + (found - kWindows1252High.begin()));
}

}  // namespace

char16_t windows_1252_code_point(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if (value < 0x80 || value >= 0xA0) return value;
  const char16_t code = kWindows1252High[value - 0x80];
  // An undefined byte is shown and logged as U+FFFD; only reading UTF-8 takes the table's
  // control character for it.
  return code < 0xA0 ? 0xFFFD : code;
}

std::size_t put_utf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

std::size_t put_windows_1252_as_utf8(char byte, char* out) {
  return put_utf8(windows_1252_code_point(byte), out);
}

std::string windows_1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char character[kLongestUtf8Character];
  for (const char c : text) out.append(character, put_windows_1252_as_utf8(c, character));
  return out;
}

std::u16string windows_1252_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char c : text) out += windows_1252_code_point(c);
  return out;
}

Utf8Shape utf8_shape(std::string_view bytes) {
  Utf8Shape shape;
  for (std::size_t i = ascii_end(bytes, 0); i < bytes.size(); i = ascii_end(bytes, i)) {
    const std::optional<Decoded> decoded = decode(bytes, i);
    if (!decoded) return {false, shape.multibyte};
    shape.multibyte |= decoded->length > 1;
    i += decoded->length;
  }
  return shape;
}

std::optional<std::size_t> utf8_to_windows_1252(std::string_view text, char* out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t plain = ascii_end(text, i);
    std::memcpy(out + written, text.data() + i, plain - i);
    written += plain - i;
    i = plain;
    if (i == text.size()) break;
    const std::optional<Decoded> decoded = decode(text, i);
    if (!decoded) return std::nullopt;
    const std::optional<char> byte = windows_1252_byte(decoded->code);
    if (!byte) return std::nullopt;
    out[written++] = *byte;
    i += decoded->length;
  }
  return written;
}

}  // namespace zorpcot
