/*
 * Serves a moving window over a byte source. A request larger than the unread remainder triggers a
 * refill, which moves that remainder to the front, so views handed out earlier no longer show the
 * same bytes.
 */
#include "input/sliding_buffer.h"

#include <cstring>

namespace zorpcot {

SlidingBuffer::SlidingBuffer(ReadAt read_at, std::size_t block_size, std::size_t lookahead,
                             std::uint64_t start)
    : read_at_(std::move(read_at)),
      capacity_(block_size + lookahead),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_ + kPad)),
      source_offset_(start) {}

std::string_view SlidingBuffer::ahead(std::size_t wanted) {
  if (end_ - begin_ < wanted && !ended_) refill();
  return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

void SlidingBuffer::refill() {
  const std::size_t kept = end_ - begin_;
  // Source and destination can overlap, which memcpy does not allow.
  std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
  begin_ = 0;
  end_ = kept;
  // A read may return less than asked, so this repeats until the buffer is full or a read gives 0,
  // after which the source is not read again.
  while (end_ < capacity_) {
    const std::size_t count = read_at_(source_offset_, buffer_.get() + end_, capacity_ - end_);
    if (count == 0) {
      ended_ = true;
      return;
    }
    end_ += count;
    source_offset_ += count;
  }
}

}  // namespace zorpcot
