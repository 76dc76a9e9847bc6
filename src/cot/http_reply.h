#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorpcot {

class Stream;

// The longest status or header line (chunk-size and trailer lines too) a reply may have.
inline constexpr std::size_t kMaxReplyLine = 64 * 1024;

// A reply as read: its body, or why it was given up.
struct Reply {
  enum class Failure {
    none,
    expired,   // the exchange's overall time ran out
    too_large  // a line over kMaxReplyLine, or a body over the limit
  };
  std::string body;
  Failure failure = Failure::none;  // when not none, the body is empty
  std::string status_line;  // the final one, without its line end; "" for a reply without a head
};

// Reads an HTTP/1.1 reply from the stream and returns its body and final status line. The
// first byte is awaited as long as the exchange lasts (expired when none comes), every later
// one for one wait. A reply that begins with "HTTP/", however late, has its head read, interim
// (1xx) responses before the final one skipped, and the final one's framing applied: chunked
// transfer when announced, else the Content-Length when above 0 (fewer bytes when the connection
// ends or a wait runs out first), else everything until close or a wait runs out. A reply that
// begins otherwise has no head: everything received until close or a wait runs out is the body.
// Whatever arrived is the body, unless the exchange expired or the reply passed a limit: a line
// over kMaxReplyLine or a body over max_body bytes. Buffers grow only as bytes arrive, and never
// past the limits.
Reply read_reply(Stream& stream, std::uint64_t max_body);

}  // namespace zorpcot
