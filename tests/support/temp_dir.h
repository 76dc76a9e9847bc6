#pragma once

#include <string>

namespace zorpcot::test {

// A private folder for one test, under <TMPDIR or the system's temporary folder>/zorpcot-tests/
// <suite>.<test>.XXXXXX.
// Its path is printed when it is made; removed when the test passed, kept (and its path printed
// again) when it failed or was stopped.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing separator.
  const std::string& path() const { return path_; }
  // path(), the separator and name.
  std::string file(const std::string& name) const;
  // Writes the bytes to file(name) (creating folders), returns the full path.
  std::string write(const std::string& name, const std::string& bytes) const;
  // Creates the folder file(name) (and parents), returns the full path.
  std::string mkdir(const std::string& name) const;

 private:
  std::string path_;
};

// The whole file, or "<missing>" when it cannot be read. The path may be one the program
// under test named (see SystemUnderTest).
std::string slurp(const std::string& path);

// True when a regular file exists there, as the system itself tests it; the path as for slurp.
bool exists(const std::string& path);

// True when the running test has failed so far: its folders are then kept for a look.
bool current_test_failed();

}  // namespace zorpcot::test
