#include <stdlib.h>

#include <string>

#include "platform/environment.h"

namespace zorpcot {

ProcessEnvironment::ProcessEnvironment() {
  // The C runtime's copy in the ANSI code page. Entries whose name is empty ("=C:=C:\...", the
  // per-drive current directories) are no variables.
  for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=', 1);
    if (equals != std::string::npos && text[0] != '=') {
      add(text.substr(0, equals), text.substr(equals + 1));
    }
  }
}

}  // namespace zorpcot
