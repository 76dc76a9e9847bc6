// Fuzzes the reply reader: the input is the server's bytes, handed out in pieces of varying
// size, with one silence (a wait that runs out) at a chosen place and a close or a silence at
// the end. The body must be made of received bytes only and never outgrow them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cot/http_reply.h"
#include "platform/network.h"

namespace {

class ScriptedStream final : public zorpcot::Stream {
 public:
  ScriptedStream(std::string_view bytes, std::uint8_t control)
      : bytes_(bytes),
        silence_at_(control % 64),
        piece_(1 + control % 7),
        ends_silent_(control & 0x80) {}

  bool send_all(std::string_view) override { return true; }

  Received receive(char* buffer, std::size_t size, zorpcot::WaitLength) override {
    if (!silence_given_ && given_ >= silence_at_) {
      silence_given_ = true;
      return {Status::timeout, 0};
    }
    if (given_ == bytes_.size()) return {ends_silent_ ? Status::timeout : Status::closed, 0};
    std::size_t count = std::min({size, piece_, bytes_.size() - given_});
    bytes_.substr(given_, count).copy(buffer, count);
    given_ += count;
    piece_ = piece_ * 3 % 4096 + 1;  // vary the piece sizes
    return {Status::data, count};
  }

 private:
  std::string_view bytes_;
  std::size_t given_ = 0;
  std::size_t silence_at_;
  std::size_t piece_;
  bool ends_silent_;
  bool silence_given_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  ScriptedStream stream(bytes, data[0]);
  // A limit small enough to be reached now and then.
  const std::uint64_t limit = 64 + data[0] * 16;
  const zorpcot::Reply reply = zorpcot::read_reply(stream, limit);
  if (reply.body.size() > bytes.size() || reply.body.size() > limit) std::abort();
  if (reply.failure != zorpcot::Reply::Failure::none && !reply.body.empty()) std::abort();
  return 0;
}
