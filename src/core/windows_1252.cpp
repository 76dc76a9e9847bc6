#include "core/windows_1252.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/windows_1252_characters.h"

namespace zorpcot {
namespace {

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
