#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorpcot {

// A decoded picture: 32-bit BGR pixels (the fourth byte unused), rows from the top.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes the picture file (its name in the ANSI code page, as the program's other files) with
// the system's picture decoder, whatever its name's extension says (BMP, JPEG, GIF, PNG, TIFF);
// nothing when it cannot be opened or decoded.
std::optional<DecodedPicture> decode_picture(const std::string& file);

}  // namespace zorpcot
