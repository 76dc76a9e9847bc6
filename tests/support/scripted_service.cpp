/*
 * Builds a complete HTTP reply in memory; Content-Length counts the body's bytes, not its
 * characters.
 */
#include "support/scripted_service.h"

namespace zorpcot::test {

std::string answer_reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace zorpcot::test
