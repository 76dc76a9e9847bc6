#pragma once

#include <string>

namespace zorpcot::test {

// True when only the file's owner may read and write it: mode 0600 on Linux; on Windows an
// access list that allows the current user and nobody else (Wine adds the system account,
// which may do anything anyway).
bool owner_only(const std::string& path);

// True when deleting a file that is open elsewhere frees its name at once, as on Linux and
// Windows 10 (POSIX deletion); false under Wine, where the name stays until the last handle
// closes.
bool deleted_names_free_at_once();

}  // namespace zorpcot::test
