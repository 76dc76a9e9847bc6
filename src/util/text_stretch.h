#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorpcot {

// Where a text lies in one of two buffers, in 8 bytes: an offset and a size, the size's top
// bit telling the second buffer from the first. For the many short texts of one large text
// (most lying in it, the few others kept in a second buffer) held in little room.
class TextStretch {
 public:
  // The longest stretch, and the furthest offset, that can be held.
  static constexpr std::size_t kMaxSize = (std::size_t{1} << 31) - 1;

  TextStretch() = default;
  // A stretch of the first buffer, or of the second (offset and size up to kMaxSize).
  static TextStretch in_first(std::size_t offset, std::size_t size) {
    return TextStretch(offset, size);
  }
  static TextStretch in_second(std::size_t offset, std::size_t size) {
    return TextStretch(offset, size | kSecond);
  }

  // The text in whichever of the two buffers it lies.
  std::string_view in(std::string_view first, std::string_view second) const {
    if ((size_ & kSecond) != 0) return {second.data() + offset_, size_ & ~kSecond};
    return {first.data() + offset_, size_};
  }

 private:
  static constexpr std::uint32_t kSecond = std::uint32_t{1} << 31;
  TextStretch(std::size_t offset, std::size_t size)
      : offset_(static_cast<std::uint32_t>(offset)), size_(static_cast<std::uint32_t>(size)) {}

  std::uint32_t offset_ = 0;
  std::uint32_t size_ = 0;  // the top bit set for a stretch of the second buffer
};

}  // namespace zorpcot
