#pragma once

#include <map>
#include <string>
#include <vector>

namespace zorpcot::test {

// The built zorpcot as the end-to-end tests start it: the native binary, or the Windows
// zorpcot.exe under Wine when ZORPCOT_WINE_BUILD names the Windows build folder, started through
// that folder's with-temp.exe (the tests then hand it paths in the Windows form, "Z:\tmp\...",
// and read what it wrote through the same files).
class SystemUnderTest {
 public:
  // The one chosen for this test process.
  static const SystemUnderTest& chosen();

  bool windows() const { return !wine_build_.empty(); }
  // The directory separator of the program's platform.
  char separator() const { return windows() ? '\\' : '/'; }
  // The program to start and the arguments that come before the program's own.
  std::string program() const;
  std::vector<std::string> leading_arguments() const;
  // Variables the program needs besides the test's own (Wine's prefix and quiet logging).
  std::map<std::string, std::string> environment() const;
  // A local path as the program names it.
  std::string program_path(const std::string& local) const;
  // A local folder as the program names it, with its separator appended.
  std::string program_folder(const std::string& local) const;
  // The variables that make the local folder the program's temporary folder.
  std::map<std::string, std::string> temporary_environment(const std::string& local) const;
  // The temporary folder as the program derives it from those variables.
  std::string temporary_folder(const std::string& local) const;
  // A path the program named, as this process opens it: a Windows path on drive Z: (Wine's
  // view of the root) is translated, its letter case matched to the files as Wine does.
  std::string local_path(const std::string& program) const;

 private:
  SystemUnderTest();
  std::string wine_build_;
};

}  // namespace zorpcot::test
