#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/message_catalogue.h"

namespace zorpcot {

class Environment;

// What a person asks for at a console: the help for exactly the single argument "--help", the
// version for exactly "--version"; nothing for any other command line, which is a run.
enum class ConsoleRequest { none, help, version };
ConsoleRequest console_request(const std::vector<std::string_view>& arguments);

// The help (the usage), its texts in the catalogue's language; settings_file names the
// installation-wide settings file.
std::string help_text(const std::string& settings_file, const MessageCatalogue& catalogue);

// The version line.
std::string version_text();

// Answers the request on standard output, the help in the user's language (its catalogue found
// from the executable's folder); the exit status: 0, or 1 when the answer could not be written.
int answer_console_request(ConsoleRequest request, const Environment& environment);

}  // namespace zorpcot
