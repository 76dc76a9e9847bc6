#pragma once

#include <string>

namespace zorpcot::test {

// The HTTP reply that carries the body as the service's answer, framed by its length.
std::string answer_reply(const std::string& body);

}  // namespace zorpcot::test
