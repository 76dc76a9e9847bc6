#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorpcot {

// The directory separator of this platform, in every rule that appends or looks for one.
extern const char kDirectorySeparator;

// True when a regular file exists under this name; directories and other kinds count as absent.
bool is_regular_file(const std::string& path);

// Deletes the file. Returns 0 on success, else the operating system's error code.
int delete_file(const std::string& path);

// True when the text can be part of a file name without naming another folder: it holds no
// directory separator and no NUL byte ("/" and NUL here).
bool fits_in_file_name(std::string_view text);

// 0 when lines can be appended to the file (a missing one is created for the test and removed
// again), else the operating system's error code.
int appendable(const std::string& path);

// 0 when the folder that holds the file has room for the bytes (taken and given back at once),
// else the operating system's error code.
int room_for(const std::string& path, std::uint64_t bytes);

// The system's handle of an open file, opaque outside platform/: a descriptor on Linux, a
// HANDLE on Windows.
using FileHandle = std::intptr_t;
// No file: -1 is both systems' invalid value.
inline constexpr FileHandle kNoFileHandle = -1;

// An open file, closed when destroyed. An invalid file ignores every operation.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file for reading and writing, shared with other processes; invalid on
  // failure.
  static File open_existing(const std::string& path);
  // Creates the file empty (replacing any file of that name), held without sharing; invalid on
  // failure.
  static File create(const std::string& path);
  // Creates the file only when nothing has that name yet (a link there counts and is never
  // followed), readable and writable by its owner only, held without sharing; invalid on
  // failure, with name_taken() telling whether the name was already there.
  static File create_new(const std::string& path);
  // Opens the file for appending lines, creating it when missing; invalid on failure.
  static File open_append(const std::string& path);
  // Opens the file for reading only; invalid on failure.
  static File open_read(const std::string& path);

  bool valid() const { return handle_ != kNoFileHandle; }
  // The handle the system knows the file by, for platform code that hands the file to a
  // system call; kNoFileHandle when invalid.
  FileHandle system_handle() const { return handle_; }
  // True when the path still names this open file: it was not deleted, renamed or replaced.
  bool is_named(const std::string& path) const;
  // For a file that create_new() could not create: whether its name was already taken.
  bool name_taken() const { return name_taken_; }
  // Appends the bytes at the end of the file; false when any of them could not be written.
  bool append(std::string_view bytes);
  // Appends the line in one write, so that appends of other processes never fall inside it;
  // when it does not fit whole (a full disk) the part written is taken back. True when whole.
  bool append_whole(std::string_view line);
  // Reads up to size bytes at the current position; returns the count read, 0 at end or on error.
  std::size_t read(char* buffer, std::size_t size);
  // Reads up to size bytes at the given offset without moving; 0 at end or on error.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size);
  // The file's size in bytes, 0 when unknown.
  std::uint64_t size() const;
  void close();

 private:
  friend class FileLock;
  explicit File(FileHandle handle) : handle_(handle) {}
  FileHandle handle_ = kNoFileHandle;
  bool name_taken_ = false;
};

// An exclusive lock on a whole file, which another process asking for it waits for. Held until
// destroyed; the system frees it when the process ends in any way, so no lock outlives its
// holder. The file is never deleted: a run that had opened it before the deletion would lock a
// file no later run sees.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file for reading and writing, shared with other processes (created when missing),
  // and waits until its lock is this process's; not held when the file cannot be opened or
  // locked (a missing or read-only folder, a folder of that name).
  static FileLock wait_for(const std::string& path);

  bool held() const { return file_.valid(); }

 private:
  // Gives the lock back and closes the file; nothing when not held.
  void release();
  File file_;
};

// Makes `to` a copy of the closed file `from`, with the rights of any file the run creates
// (an owner-only `from` does not make an owner-only copy), copied by the system where it can;
// any file named `to` is replaced. False, with no copy left, when it cannot.
bool copy_file(const std::string& from, const std::string& to);

// The whole file, or "" when it cannot be read.
std::string read_whole_file(const std::string& path);

// The directory of the running executable, with a trailing separator, or "" when unknown.
std::string executable_directory();

}  // namespace zorpcot
