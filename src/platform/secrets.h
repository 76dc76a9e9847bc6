#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace zorpcot {

// Keeps the process's memory, and the secrets in it, out of core files and away from
// debuggers of other accounts: no core file is written and the process is not dumpable.
// Called once, first thing at start.
void protect_process_memory();

// Overwrites the bytes in a way the compiler may not drop; BasicSecret's own wipe.
void erase_secret_bytes(char* bytes, std::size_t count);

// Bytes that must not outlive their use (a password, a proxy's credentials, a text built around
// them): the one buffer that holds them is erased when it goes (destruction, assignment, growth),
// and a move hands the buffer over, leaving the source empty. Copies are made only by copy().
// The allocator is a parameter so that tests can look at each buffer before it is freed.
template <class Allocator = std::allocator<char>>
class BasicSecret {
 public:
  BasicSecret() = default;
  explicit BasicSecret(const Allocator& allocator) : allocator_(allocator) {}
  explicit BasicSecret(std::string_view bytes, const Allocator& allocator = Allocator())
      : allocator_(allocator) {
    append(bytes);
  }
  ~BasicSecret() { release(); }
  BasicSecret(BasicSecret&& other) noexcept : allocator_(other.allocator_) { take(other); }
  BasicSecret& operator=(BasicSecret&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  BasicSecret(const BasicSecret&) = delete;
  BasicSecret& operator=(const BasicSecret&) = delete;

  // Another secret holding the same bytes.
  BasicSecret copy() const { return BasicSecret(reveal(), allocator_); }

  // The bytes, for the moment they are used; the view is not kept past the secret's next change.
  std::string_view reveal() const { return {bytes_, size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Room for at least capacity bytes, so that appending up to it moves nothing.
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) move_to_buffer(capacity);
  }
  // Appends bytes held elsewhere (not this secret's own).
  BasicSecret& append(std::string_view bytes) {
    make_room(bytes.size());
    if (!bytes.empty()) std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return *this;
  }
  BasicSecret& append(char byte) { return append(std::string_view(&byte, 1)); }
  // Appends what fill(where, most) writes straight into the buffer (at most most bytes) and
  // says it wrote, so that bytes read from elsewhere are in no other buffer; gives that count.
  template <class Fill>
  std::size_t append_filled(std::size_t most, Fill fill) {
    make_room(most);
    const std::size_t count = fill(bytes_ + size_, most);
    size_ += count;
    return count;
  }

 private:
  void make_room(std::size_t more) {
    if (more <= capacity_ - size_) return;
    if (more > std::numeric_limits<std::size_t>::max() / 2 - size_)
      throw std::length_error("secret");
    move_to_buffer(std::max(size_ + more, 2 * capacity_));
  }
  // Moves the bytes to a new buffer of the capacity, erasing the old one.
  void move_to_buffer(std::size_t capacity) {
    char* moved = allocator_.allocate(capacity);
    if (size_ > 0) std::memcpy(moved, bytes_, size_);
    const std::size_t size = size_;
    release();
    bytes_ = moved;
    size_ = size;
    capacity_ = capacity;
  }
  void release() {
    if (bytes_) {
      erase_secret_bytes(bytes_, capacity_);  // the whole buffer: bytes past the size may be old
      allocator_.deallocate(bytes_, capacity_);
    }
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }
  void take(BasicSecret& other) {
    allocator_ = other.allocator_;
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }

  Allocator allocator_;
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

using Secret = BasicSecret<>;

}  // namespace zorpcot
