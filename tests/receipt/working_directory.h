#pragma once

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace zorpcot::test {

// Makes the folder the working directory for as long as it lives, then restores the old one.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) throw std::runtime_error("getcwd failed");
    previous_ = buffer;
    if (::chdir(folder.c_str()) != 0) throw std::runtime_error("chdir failed: " + folder);
  }
  ~WorkingDirectory() { (void)::chdir(previous_.c_str()); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string previous_;
};

}  // namespace zorpcot::test
