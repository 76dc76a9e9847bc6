#pragma once

#include <string>

namespace zorpcot {

class Stream;

// Reads an HTTP/1.1 reply from the stream and returns its body, the status left unexamined:
// chunked transfer when announced, else the Content-Length when above 0 (fewer bytes when the
// connection ends or a wait runs out first), else everything until close or a wait runs out.
// When the status line does not arrive within one wait, the reply is taken as one without
// headers: everything received until close or a wait runs out, status and header lines
// included. Never fails: whatever arrived is the body. Buffers grow only as bytes arrive.
std::string read_reply_body(Stream& stream);

}  // namespace zorpcot
