// Linux: the immutable attribute, which stops root too.
#include "support/locked_file.h"

#include <cstdlib>

namespace zorpcot::test {

LockedFile::LockedFile(std::string path) : path_(std::move(path)) {
  locked_ = std::system(("chattr +i '" + path_ + "'").c_str()) == 0;
}

void LockedFile::unlock() {
  if (locked_) std::system(("chattr -i '" + path_ + "'").c_str());
  locked_ = false;
}

}  // namespace zorpcot::test
