/*
 * Sets up mounts in a mount namespace of this process's own and fills file systems to an exact
 * remaining size. Both mounting methods first call unavailable(), which enters the namespace on
 * first use. They record their mounts in mounted_, from which the destructor detaches them.
 */
#include "support/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zorpcot::test {
namespace {

// The process's own mount namespace, with nothing propagated back; the error, or "" when done.
std::string enter_private_namespace() {
  // The static runs the lambda once per process; later calls get the first result again, a failure
  // included.
  static const std::string error = [] {
    if (::geteuid() != 0) return std::string("needs root");
    if (::unshare(CLONE_NEWNS) != 0) return "unshare: " + std::string(std::strerror(errno));
    // A new namespace keeps the sharing mode of the mounts it copies, so shared ones would still
    // pass new mounts back until made private.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return "private /: " + std::string(std::strerror(errno));
    }
    return std::string();
  }();
  return error;
}

void check(int result, const std::string& what) {
  if (result != 0) throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::size_t available(const std::string& dir) {
  struct statvfs info {};
  check(::statvfs(dir.c_str(), &info), "statvfs " + dir);
  return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace

std::optional<std::string> PrivateMounts::unavailable() {
  const std::string error = enter_private_namespace();
  if (error.empty()) return std::nullopt;
  return error;
}

PrivateMounts::~PrivateMounts() {
  // Newest first, so a mount lying on top of an earlier one comes off before it. MNT_DETACH works
  // even while files there are still open.
  for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
}

void PrivateMounts::tmpfs(const std::string& dir, std::size_t bytes) {
  if (const auto error = unavailable()) throw std::runtime_error(*error);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  check(::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()),
        "tmpfs on " + dir);
  mounted_.push_back(dir);
}

void PrivateMounts::read_only(const std::string& dir) {
  if (const auto error = unavailable()) throw std::runtime_error(*error);
  check(::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr), "bind " + dir);
  // Recorded before the remount, so the bind is undone even if the next step throws. Two steps are
  // needed because Linux ignores MS_RDONLY in the call that creates a bind mount.
  mounted_.push_back(dir);
  check(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
        "read-only " + dir);
}

void fill_leaving(const std::string& dir, const std::string& name, std::size_t free_bytes) {
  const std::size_t now = available(dir);
  if (now < free_bytes) throw std::runtime_error("less room than asked for in " + dir);
  const std::string path = dir + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  check(fd < 0 ? -1 : 0, "open " + path);
  const std::string block(now - free_bytes, 'x');
  const ssize_t written = ::write(fd, block.data(), block.size());
  ::close(fd);
  // Space goes by whole blocks, so the result is measured again. With 4096-byte pages and 65536
  // free, asking for 5000 writes 60536 bytes, which take 15 pages and leave 4096: that throws.
  if (written != static_cast<ssize_t>(block.size()) || available(dir) != free_bytes) {
    throw std::runtime_error("cannot leave exactly " + std::to_string(free_bytes) + " bytes in " +
                             dir);
  }
}

}  // namespace zorpcot::test
