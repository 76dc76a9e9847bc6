#include "platform/posix/user_dirs.h"

namespace zorpcot::posix {
namespace {

// The double-quoted value at the start of the text with its backslash escapes undone; "" when
// it does not begin with a quote or has no closing one.
std::string quoted_value(std::string_view text) {
  if (text.empty() || text[0] != '"') return "";
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return "";
}

}  // namespace

std::string expand_home(const std::string& value, const std::string& home) {
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
    return home + value.substr(5);
  }
  return !value.empty() && value[0] == '/' ? value : "";
}

std::string user_dirs_documents(std::string_view text, const std::string& home) {
  static constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    line.remove_prefix(first == std::string_view::npos ? line.size() : first);
    if (line.substr(0, kKey.size()) != kKey) continue;
    const std::string path = expand_home(quoted_value(line.substr(kKey.size())), home);
    if (!path.empty()) found = path;
  }
  return found;
}

}  // namespace zorpcot::posix
