/*
 * Merges the given values into the example line by line: all values are checked first, then each
 * line is copied, or rebuilt when a non-empty value has its key.
 */
#include "settings_text.h"

namespace {

// The value given for the key that `line` sets ("key = ..."), if any.
const SettingValue* given_for(std::string_view line, const std::vector<SettingValue>& values) {
  for (const SettingValue& value : values) {
    // The key must open the line, so an indented or commented-out setting never matches.
    if (value.second.empty() || !line.starts_with(value.first)) continue;
    // For key "proxy", the line "proxy_user = x" stops here at "_", not "=", so a longer key isn't
    // mistaken for its prefix.
    const std::size_t equals = line.find_first_not_of(" \t", value.first.size());
    if (equals != std::string_view::npos && line[equals] == '=') return &value;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> settings_text(std::string_view example,
                                         const std::vector<SettingValue>& values) {
  for (const SettingValue& value : values) {
    if (value.second.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  }
  std::string text;
  while (!example.empty()) {
    const std::size_t end = example.find('\n');
    const std::string_view line = example.substr(0, end);
    example.remove_prefix(end == std::string_view::npos ? example.size() : end + 1);
    if (const SettingValue* given = given_for(line, values)) {
      // The example's alignment up to "=" stays.
      text.append(line.substr(0, line.find('=') + 1)).append(" ").append(given->second);
    } else {
      text.append(line);
    }
    // A last line without a line break stays without one.
    if (end != std::string_view::npos) text.append("\n");
  }
  return text;
}
