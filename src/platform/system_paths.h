#pragma once

#include <string>
#include <vector>

namespace zorpcot {

class Environment;

// The temporary directory of the run, with the separator appended as this platform's rule says.
std::string temporary_directory(const Environment& environment);

// The installation-wide settings file, read when none is named and none lies beside the
// executable.
std::string system_settings_file(const Environment& environment);

// The folder of the installed data files (the form pictures) with its separator, found from the
// executable's folder so that an installation can move: share/zorpcot/ beside the bin/ folder
// on Linux, the program's own folder on Windows; "" when the executable's folder is unknown.
std::string installed_data_directory(const std::string& executable_dir);

// The folders of the installed message catalogues (<folder><language>/LC_MESSAGES/zorpcot.mo),
// with their separators, in the order they are searched, found from the executable's folder
// like the data files: locale/ beside the executable (the Windows installation and the build
// folder), then on Linux share/locale/ beside the bin/ folder; none when the executable's folder
// is unknown.
std::vector<std::string> message_catalogue_directories(const std::string& executable_dir);

}  // namespace zorpcot
