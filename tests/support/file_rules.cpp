// Linux: the permission bits; unlink removes the name at once.
#include "support/file_rules.h"

#include <filesystem>

namespace zorpcot::test {

bool owner_only(const std::string& path) {
  return std::filesystem::status(path).permissions() ==
         (std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

bool deleted_names_free_at_once() { return true; }

}  // namespace zorpcot::test
