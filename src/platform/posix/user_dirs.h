#pragma once

#include <string>
#include <string_view>

namespace zorpcot::posix {

// A user-dirs value: "$HOME" followed by nothing or "/..." with the home folder put in, or an
// absolute path as it stands; "" otherwise.
std::string expand_home(const std::string& value, const std::string& home);

// The documents folder named by the text of a user-dirs.dirs file: the last
// XDG_DOCUMENTS_DIR="..." line whose value expands, its backslash escapes undone; "" for none.
std::string user_dirs_documents(std::string_view text, const std::string& home);

}  // namespace zorpcot::posix
