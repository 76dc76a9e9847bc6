/*
 * Builds the paths the program uses on POSIX as plain strings, without checking that they exist.
 */
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_paths.h"

namespace zorpcot {

// "temp" (any letter case), else TMPDIR, else /tmp; "/" appended when missing.
std::string temporary_directory(const Environment& environment) {
  std::string directory = environment.get("temp");
  if (directory.empty()) directory = environment.get("TMPDIR");
  if (directory.empty()) directory = "/tmp";
  // The fallback above means directory is not empty here, so back() is valid. "/var/tmp" becomes
  // "/var/tmp/".
  if (directory.back() != kDirectorySeparator) directory += kDirectorySeparator;
  return directory;
}

std::string system_settings_file(const Environment&) { return "/etc/zorpcot/zorpcot.conf"; }

std::string installed_data_directory(const std::string& executable_dir) {
  // executable_dir has to end in a separator: "/usr/bin/" gives "/usr/bin/../share/zorpcot/". An
  // empty one must not turn into a path relative to the working directory.
  return executable_dir.empty() ? "" : executable_dir + "../share/zorpcot/";
}

std::vector<std::string> message_catalogue_directories(const std::string& executable_dir) {
  if (executable_dir.empty()) return {};
  return {executable_dir + "locale/", executable_dir + "../share/locale/"};
}

}  // namespace zorpcot
