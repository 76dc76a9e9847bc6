#pragma once

#include <string>

namespace zorpcot {

class Environment;

// The temporary directory of the run, with the separator appended as this platform's rule says.
std::string temporary_directory(const Environment& environment);

// The installation-wide settings file, read when none is named and none lies beside the
// executable.
std::string system_settings_file(const Environment& environment);

}  // namespace zorpcot
