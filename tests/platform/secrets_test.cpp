// The secret's buffers: each is erased before it is freed, whatever the secret went through, and
// a move hands the buffer over. The buffers come from an allocator that looks at each before it
// frees it.
#include "platform/secrets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace zorpcot {
namespace {

// What the buffers of one case went through.
struct BufferLog {
  int allocated = 0;
  int freed = 0;
  int freed_holding_bytes = 0;  // freed with a byte other than zero in it
};

// Allocates as the standard allocator does, and notes whether each buffer freed still holds
// anything.
struct LoggingAllocator {
  using value_type = char;
  BufferLog* log;

  char* allocate(std::size_t count) {
    ++log->allocated;
    return std::allocator<char>().allocate(count);
  }
  void deallocate(char* buffer, std::size_t count) {
    ++log->freed;
    if (std::any_of(buffer, buffer + count, [](char c) { return c != 0; })) {
      ++log->freed_holding_bytes;
    }
    std::allocator<char>().deallocate(buffer, count);
  }
};

using LoggedSecret = BasicSecret<LoggingAllocator>;

TEST(Secret, EveryBufferIsErasedBeforeItIsFreed) {
  const struct {
    const char* what;
    std::function<void(const LoggingAllocator&)> use;
  } cases[] = {
      {"destroyed", [](const LoggingAllocator& a) { LoggedSecret secret("password", a); }},
      {"grown past its buffer",
       [](const LoggingAllocator& a) {
         LoggedSecret secret("pass", a);
         for (int i = 0; i < 20; ++i) secret.append("word").append(':');
       }},
      {"reserved after it holds bytes",
       [](const LoggingAllocator& a) {
         LoggedSecret secret("password", a);
         secret.reserve(4096);
       }},
      {"assigned over",
       [](const LoggingAllocator& a) {
         LoggedSecret secret("first password", a);
         secret = LoggedSecret("second password", a);
         secret = LoggedSecret(a);
       }},
      {"moved from, then both destroyed",
       [](const LoggingAllocator& a) {
         LoggedSecret from("password", a);
         LoggedSecret to(std::move(from));
         LoggedSecret assigned(a);
         assigned = std::move(to);
       }},
      {"copied",
       [](const LoggingAllocator& a) {
         const LoggedSecret secret("password", a);
         const LoggedSecret copy = secret.copy();
       }},
      {"filled in pieces by a reader",
       [](const LoggingAllocator& a) {
         LoggedSecret secret(a);
         const std::string source(10000, 'p');
         std::size_t at = 0;
         const auto read = [&](char* into, std::size_t most) {
           const std::size_t count = std::min(most, source.size() - at);
           std::memcpy(into, source.data() + at, count);
           at += count;
           return count;
         };
         while (secret.append_filled(4096, read) > 0) {
         }
       }},
  };
  for (const auto& c : cases) {
    BufferLog log;
    c.use(LoggingAllocator{&log});
    EXPECT_GT(log.freed, 0) << c.what;
    EXPECT_EQ(log.freed, log.allocated) << c.what;
    EXPECT_EQ(log.freed_holding_bytes, 0) << c.what;
  }
}

TEST(Secret, HoldsWhatWasPutInAndAMoveHandsItsBufferOver) {
  BufferLog log;
  const LoggingAllocator allocator{&log};
  LoggedSecret secret("Basic ", allocator);
  secret.append("QWxh").append('=');
  EXPECT_EQ(secret.reveal(), "Basic QWxh=");
  EXPECT_EQ(secret.size(), 11u);

  const char* const buffer = secret.reveal().data();
  const int allocated = log.allocated;
  LoggedSecret moved(std::move(secret));
  EXPECT_EQ(moved.reveal().data(), buffer);  // the same buffer, not a copy of it
  EXPECT_EQ(moved.reveal(), "Basic QWxh=");
  EXPECT_TRUE(secret.empty());  // NOLINT(bugprone-use-after-move): what a move leaves
  EXPECT_EQ(secret.reveal().data(), nullptr);
  EXPECT_EQ(log.allocated, allocated);

  const LoggedSecret copy = moved.copy();
  moved.append(" more");
  EXPECT_EQ(copy.reveal(), "Basic QWxh=");
  EXPECT_NE(copy.reveal().data(), moved.reveal().data());
  EXPECT_EQ(moved.reveal(), "Basic QWxh= more");
}

}  // namespace
}  // namespace zorpcot
