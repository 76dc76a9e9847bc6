#pragma once

#include <optional>
#include <string_view>

namespace zorpcot {

// What a PDF needs to embed a JPEG file unchanged: the frame's size and colour layout.
struct JpegInfo {
  int width = 0;
  int height = 0;
  int components = 0;         // 1 gray, 3 colour (YCbCr or RGB), 4 CMYK
  bool adobe_marker = false;  // an Adobe APP14 segment: CMYK samples are stored inverted
  bool operator==(const JpegInfo&) const = default;
};

// Reads the frame header (SOF0, SOF1 or SOF2, 8 bits per sample, 1, 3 or 4 components) of a
// JPEG file's bytes; nullopt when the bytes are not such a JPEG (another kind of picture, a
// lossless, arithmetic-coded or 12-bit JPEG, or a truncated file).
std::optional<JpegInfo> read_jpeg_info(std::string_view bytes);

}  // namespace zorpcot
