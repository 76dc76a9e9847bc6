#include "receipt/jpeg_info.h"

#include <cstddef>

namespace zorpcot {
namespace {

unsigned byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

unsigned big_endian16(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) << 8 | byte_at(bytes, at + 1);
}

// The frame headers a PDF reader's DCT filter decodes: baseline, extended and progressive
// Huffman-coded frames.
bool is_supported_frame(unsigned marker) { return marker >= 0xC0 && marker <= 0xC2; }

// Every other start-of-frame marker (lossless, hierarchical, arithmetic-coded).
bool is_other_frame(unsigned marker) {
  return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length field.
bool is_standalone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

std::optional<JpegInfo> frame_info(std::string_view segment, bool adobe_marker) {
  if (segment.size() < 6) return std::nullopt;
  JpegInfo info;
  info.height = static_cast<int>(big_endian16(segment, 1));
  info.width = static_cast<int>(big_endian16(segment, 3));
  info.components = static_cast<int>(byte_at(segment, 5));
  info.adobe_marker = adobe_marker;
  const bool usable = byte_at(segment, 0) == 8 && info.width > 0 && info.height > 0 &&
                      (info.components == 1 || info.components == 3 || info.components == 4);
  if (!usable) return std::nullopt;
  return info;
}

}  // namespace

std::optional<JpegInfo> read_jpeg_info(std::string_view bytes) {
  if (bytes.size() < 4 || byte_at(bytes, 0) != 0xFF || byte_at(bytes, 1) != 0xD8) {
    return std::nullopt;
  }
  bool adobe_marker = false;
  std::size_t at = 2;
  while (at + 1 < bytes.size()) {
    if (byte_at(bytes, at) != 0xFF) return std::nullopt;
    const unsigned marker = byte_at(bytes, at + 1);
    at += 2;
    if (marker == 0xFF) {  // fill byte before the marker
      --at;
      continue;
    }
    if (is_standalone(marker)) continue;
    // The image data (SOS) or the end (EOI) before any frame, or a frame of another kind.
    if (marker == 0xDA || marker == 0xD9 || is_other_frame(marker)) return std::nullopt;
    if (at + 2 > bytes.size()) return std::nullopt;
    const std::size_t length = big_endian16(bytes, at);
    if (length < 2 || at + length > bytes.size()) return std::nullopt;
    const std::string_view segment = bytes.substr(at + 2, length - 2);
    if (is_supported_frame(marker)) return frame_info(segment, adobe_marker);
    if (marker == 0xEE && segment.substr(0, 5) == "Adobe") adobe_marker = true;
    at += length;
  }
  return std::nullopt;
}

}  // namespace zorpcot
