// Feeds arbitrary bytes to the JPEG header reader: it must never read outside them, and what it
// accepts must be a frame the PDF writer can describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "receipt/jpeg_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info =
      zorpcot::read_jpeg_info(std::string_view(reinterpret_cast<const char*>(data), size));
  if (info) {
    const bool components = info->components == 1 || info->components == 3 || info->components == 4;
    if (info->width <= 0 || info->height <= 0 || !components) std::abort();
  }
  return 0;
}
