// The first settings file an MSI installation writes: the example settings with the values
// the installer was given put in place of the example's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One settings key and the value the installer was given for it (empty: keep the example's).
using SettingValue = std::pair<std::string, std::string>;

// The example's text with each given value on its key's line; nothing when a value holds a
// line break, which would add a line of its own to the file.
std::optional<std::string> settings_text(std::string_view example,
                                         const std::vector<SettingValue>& values);
