#pragma once

#include <string>

namespace zorpcot::test {

// Keeps a file from being written or deleted, by the system and by root alike, until unlock()
// or the end of the guard: immutable (chattr +i) on Linux, held open without sharing on
// Windows. Reading it back needs it unlocked on Windows.
class LockedFile {
 public:
  explicit LockedFile(std::string path);
  ~LockedFile() { unlock(); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Whether the lock took.
  bool locked() const { return locked_; }
  void unlock();

 private:
  std::string path_;
  bool locked_ = false;
  void* handle_ = nullptr;  // Windows: the handle held without sharing
};

}  // namespace zorpcot::test
