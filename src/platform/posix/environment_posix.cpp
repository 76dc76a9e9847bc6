#include <string>

#include "platform/environment.h"

extern char** environ;

namespace zorpcot {

ProcessEnvironment::ProcessEnvironment() {
  // Names differing only in case are one variable, as on Windows; the first one set wins.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) add(text.substr(0, equals), text.substr(equals + 1));
  }
}

}  // namespace zorpcot
