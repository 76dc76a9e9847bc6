#include <windows.h>

#include "platform/environment.h"
#include "platform/system_paths.h"

namespace zorpcot {

// "temp" upper-cased (by the ANSI code page's rules) with a backslash appended, without looking
// for one already there; "\" (the root of the current drive) when the variable is not set.
std::string temporary_directory(const Environment& environment) {
  std::string directory = environment.get("temp");
  if (!directory.empty()) CharUpperBuffA(directory.data(), static_cast<DWORD>(directory.size()));
  return directory + "\\";
}

// Beside the executable comes first (see the installation); then the machine-wide data folder.
std::string system_settings_file(const Environment& environment) {
  std::string data = environment.get("ProgramData");
  if (data.empty()) data = "C:\\ProgramData";
  if (data.back() != '\\') data += '\\';
  return data + "zorpcot\\zorpcot.conf";
}

// The installer puts the form pictures beside zorpcot.exe.
std::string installed_data_directory(const std::string& executable_dir) { return executable_dir; }

// The installer puts the catalogues in locale\ beside zorpcot.exe.
std::vector<std::string> message_catalogue_directories(const std::string& executable_dir) {
  if (executable_dir.empty()) return {};
  return {executable_dir + "locale\\"};
}

}  // namespace zorpcot
