#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorpcot {

// The answer to a person's request at a console: the usage for exactly the single argument
// "--help", the version for exactly "--version"; nothing for any other command line, which is
// a run. settings_file names the installation-wide settings file in the usage.
std::optional<std::string> console_request_answer(const std::vector<std::string>& arguments,
                                                  const std::string& settings_file);

}  // namespace zorpcot
