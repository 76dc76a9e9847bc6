#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorpcot::test {

// Mounts that only this test process and the programs it starts can see: the first use moves
// the process into a private mount namespace, so nothing mounted here reaches the rest of the
// machine. Needs root (CI runs as root). Every mount is undone when the object is destroyed,
// so it must be destroyed before the folders it mounted on are removed.
class PrivateMounts {
 public:
  PrivateMounts() = default;
  ~PrivateMounts();
  PrivateMounts(const PrivateMounts&) = delete;
  PrivateMounts& operator=(const PrivateMounts&) = delete;

  // Why private mounts cannot be had here (not root, no namespace allowed); none when they can.
  static std::optional<std::string> unavailable();

  // An empty tmpfs of the given size in bytes (whole pages) on the folder.
  void tmpfs(const std::string& dir, std::size_t bytes);
  // The folder as it is, made read-only (a read-only bind mount of itself).
  void read_only(const std::string& dir);

 private:
  std::vector<std::string> mounted_;  // in mounting order
};

// Fills the file system holding the folder, with a file of that name in it, until exactly
// free_bytes remain available (a multiple of the page size). Throws when it cannot.
void fill_leaving(const std::string& dir, const std::string& name, std::size_t free_bytes);

}  // namespace zorpcot::test
