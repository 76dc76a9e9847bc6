#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zorpcot {

// A forward-only look at a byte source that is read in large blocks into one reused buffer:
// the bytes from the current position on are contiguous, at least a requested number of them
// unless the source ends first. The allocation reaches kPad bytes past the buffered ones, so a
// 16-byte load at any buffered byte stays inside it.
class SlidingBuffer {
 public:
  static constexpr std::size_t kPad = 16;

  // Reads up to size bytes at offset into buffer; the count read, 0 at the end or on error.
  using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

  // Reads block_size bytes at a time from the start offset on; ahead() can be asked for up to
  // block_size + lookahead.
  SlidingBuffer(ReadAt read_at, std::size_t block_size, std::size_t lookahead,
                std::uint64_t start = 0);

  // The buffered bytes from the current position on: at least wanted of them (wanted at most
  // block_size + lookahead) unless the source ends or fails first.
  std::string_view ahead(std::size_t wanted);
  // Moves the current position forward by count bytes, at most as many as ahead() gave.
  void advance(std::size_t count) { begin_ += count; }
  // Where in the source the current position lies.
  std::uint64_t offset() const { return source_offset_ - (end_ - begin_); }

 private:
  // Keeps the unread bytes, moved to the front, and fills the rest of the buffer.
  void refill();

  ReadAt read_at_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t source_offset_ = 0;  // where in the source buffer_[end_] comes from
  bool ended_ = false;
};

}  // namespace zorpcot
