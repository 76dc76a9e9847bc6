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
};

// Reads an HTTP/1.1 reply from the stream and returns its body, the status left unexamined:
// chunked transfer when announced, else the Content-Length when above 0 (fewer bytes when the
// connection ends or a wait runs out first), else everything until close or a wait runs out.
// When the status line does not arrive within one wait, the reply is taken as one without
// headers: everything received until close or a wait runs out, status and header lines
// included. Whatever arrived is the body, unless the exchange expired or the reply passed a
// limit: a line over kMaxReplyLine or a body over max_body bytes. Buffers grow only as bytes
// arrive, and never past the limits.
Reply read_reply(Stream& stream, std::uint64_t max_body);

}  // namespace zorpcot
