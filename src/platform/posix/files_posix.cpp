#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace zorpcot {
namespace {

// The descriptor a file handle holds.
int descriptor(FileHandle handle) { return static_cast<int>(handle); }

}  // namespace

const char kDirectorySeparator = '/';

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int delete_file(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

bool fits_in_file_name(std::string_view text) {
  return text.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

int appendable(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::unlink(path.c_str());
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int room_for(const std::string& path, std::uint64_t bytes) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // An unnamed file in the folder holds the room while it is open and gives it back on close.
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes));
    ::close(fd);
  }
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return error;
  // A file system without unnamed files or reservations: its free space must do.
  struct statvfs info {};
  if (::statvfs(dir.c_str(), &info) != 0) return errno;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize >= bytes ? 0 : ENOSPC;
}

File File::open_existing(const std::string& path) {
  return File(::open(path.c_str(), O_RDWR | O_CLOEXEC));
}

File File::create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Held without sharing while open: an advisory lock, the closest this system offers.
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return File(fd);
}

File File::create_new(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  File file(fd);
  if (fd >= 0) {
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The mode given at creation is narrowed by the umask, never widened; this pins it.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
  }
  file.name_taken_ = fd < 0 && errno == EEXIST;
  return file;
}

File File::open_append(const std::string& path) {
  return File(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
}

File File::open_read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return File();
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return File();
  }
  return File(fd);
}

bool File::append(std::string_view bytes) {
  if (!valid()) return false;
  const int fd = descriptor(handle_);
  if (::lseek(fd, 0, SEEK_END) < 0) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool File::append_whole(std::string_view line) {
  if (!valid()) return false;
  const int fd = descriptor(handle_);
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(line.size())) return true;
  if (written > 0) {
    // The file offset stands right after the part written: take that part back.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end >= written) ::ftruncate(fd, end - written);
  }
  return false;
}

std::size_t File::read(char* buffer, std::size_t size) {
  if (!valid()) return 0;
  const int fd = descriptor(handle_);
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }
}

std::size_t File::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
  if (!valid()) return 0;
  const int fd = descriptor(handle_);
  for (;;) {
    const ssize_t count = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }
}

bool File::is_named(const std::string& path) const {
  struct stat open_info {};
  struct stat named_info {};
  return valid() && ::fstat(descriptor(handle_), &open_info) == 0 &&
         ::stat(path.c_str(), &named_info) == 0 && open_info.st_dev == named_info.st_dev &&
         open_info.st_ino == named_info.st_ino;
}

std::uint64_t File::size() const {
  struct stat info {};
  if (!valid() || ::fstat(descriptor(handle_), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

void File::close() {
  if (valid()) ::close(descriptor(handle_));
  handle_ = kNoFileHandle;
}

FileLock FileLock::wait_for(const std::string& path) {
  FileLock lock;
  // Read-write, since an exclusive lock over NFS is a write lock.
  lock.file_ = File(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!lock.file_.valid()) return lock;
  int result;
  do {
    result = ::flock(descriptor(lock.file_.system_handle()), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) lock.file_.close();
  return lock;
}

// The descriptor is this lock's only one (never inherited by a child): closing it frees the lock.
void FileLock::release() { file_.close(); }

namespace {

// Copies the whole of one open file into another, in the kernel where it can.
bool copy_bytes(int from, int to) {
  for (;;) {
    const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (count == 0) return true;
    if (count > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;  // not between these files: copy through a buffer
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(from, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    for (ssize_t done = 0; done < count;) {
      const ssize_t written = ::write(to, buffer + done, static_cast<std::size_t>(count - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += written;
    }
  }
}

}  // namespace

bool copy_file(const std::string& from, const std::string& to) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  struct stat source_info {};
  struct stat target_info {};
  bool copied =
      target >= 0 && ::fstat(source, &source_info) == 0 && ::fstat(target, &target_info) == 0;
  // Already a name of the same file: emptying it first would lose the bytes.
  const bool same_file = copied && source_info.st_dev == target_info.st_dev &&
                         source_info.st_ino == target_info.st_ino;
  if (copied && !same_file) {
    copied = ::ftruncate(target, 0) == 0 && copy_bytes(source, target);
    if (!copied) ::unlink(to.c_str());  // never a copy cut short
  }
  if (target >= 0) ::close(target);
  ::close(source);
  return copied;
}

std::string executable_directory() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string full(path, static_cast<std::size_t>(length));
  const auto slash = full.rfind('/');
  return slash == std::string::npos ? "" : full.substr(0, slash + 1);
}

}  // namespace zorpcot
