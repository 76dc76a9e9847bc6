// Feeds arbitrary bytes as a user-dirs.dirs file: the documents folder found is either none or
// an absolute path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string found = zorpcot::posix::user_dirs_documents(text, "/home/user");
  if (!found.empty() && found[0] != '/') std::abort();
  return 0;
}
