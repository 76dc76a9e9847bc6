// Files through the Win32 API with the ANSI code page, the one the run argument and the
// fixed texts arrive in.
#include <windows.h>
#include <winternl.h>

#include <optional>
#include <string>

#include "platform/files.h"

namespace zorpcot {

const char kDirectorySeparator = '\\';

namespace {

HANDLE handle_of(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// The file handle of the system's handle (INVALID_HANDLE_VALUE is kNoFileHandle).
FileHandle file_handle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

HANDLE open_handle(const std::string& path, DWORD access, DWORD sharing, DWORD disposition) {
  return CreateFileA(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Appends share everything: other runs append too, and the caller may read, rename or delete
// the file meanwhile (the holder then opens the name anew).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writing and truncating (a short line is taken back); every write goes to the end of file.
constexpr DWORD kAppendAccess = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES;

// A security descriptor whose only entry gives the current user full access, not inherited
// from the folder. Empty when the user cannot be found.
class OwnerOnly {
 public:
  OwnerOnly() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = sizeof user_;
    const bool found = GetTokenInformation(token, TokenUser, user_, size, &size);
    CloseHandle(token);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user_)->User.Sid;
    valid_ =
        found && InitializeAcl(reinterpret_cast<ACL*>(acl_), sizeof acl_, ACL_REVISION) &&
        AddAccessAllowedAce(reinterpret_cast<ACL*>(acl_), ACL_REVISION, FILE_ALL_ACCESS, sid) &&
        InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor_, TRUE, reinterpret_cast<ACL*>(acl_), FALSE) &&
        SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_.lpSecurityDescriptor = &descriptor_;
  }
  SECURITY_ATTRIBUTES* attributes() { return valid_ ? &attributes_ : nullptr; }

 private:
  alignas(8) unsigned char user_[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
  alignas(8) unsigned char acl_[256] = {};
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  bool valid_ = false;
};

// The file's number on its volume. Asked of the file system directly: the volume's serial
// number that GetFileInformationByHandle adds costs a thousand times more under Wine, and the
// holder of a line file asks for every line. The volume is not compared: the same path would
// have to lead to another volume, its folder replaced by a mount point during the run.
std::optional<LONGLONG> file_index(HANDLE handle) {
  IO_STATUS_BLOCK status{};
  LARGE_INTEGER index{};  // FILE_INTERNAL_INFORMATION
  if (!NT_SUCCESS(
          NtQueryInformationFile(handle, &status, &index, sizeof index, FileInternalInformation))) {
    return std::nullopt;
  }
  return index.QuadPart;
}

// The folder part of a path ("" for the current folder), with its separator.
std::string folder_of(const std::string& path) {
  const auto separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

}  // namespace

bool fits_in_file_name(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return text.find_first_of("\\/<>:\"|?*") == std::string_view::npos;
}

int appendable(const std::string& path) {
  // A missing file is created for the test and deleted when its handle closes.
  HANDLE handle = CreateFileA(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    handle = open_handle(path, FILE_APPEND_DATA, kShareAll, OPEN_EXISTING);
  }
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  CloseHandle(handle);
  return 0;
}

int room_for(const std::string& path, std::uint64_t bytes) {
  const std::string folder = folder_of(path);
  ULARGE_INTEGER available{};
  // The bytes free to this user (disk quotas included).
  if (!GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &available, nullptr,
                           nullptr)) {
    return static_cast<int>(GetLastError());
  }
  return available.QuadPart >= bytes ? 0 : ERROR_DISK_FULL;
}

bool is_regular_file(const std::string& path) {
  // Opened for its attributes only, which no sharing mode of another process stops; devices
  // (NUL, COM1, ...) and directories count as absent.
  const HANDLE handle = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &information) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(handle);
  return regular;
}

int delete_file(const std::string& path) {
  return DeleteFileA(path.c_str()) ? 0 : static_cast<int>(GetLastError());
}

File File::open_existing(const std::string& path) {
  return File(file_handle(open_handle(path, GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING)));
}

File File::create(const std::string& path) {
  return File(file_handle(open_handle(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS)));
}

File File::create_new(const std::string& path) {
  OwnerOnly owner_only;
  // A reparse point (a link) under the name is opened as itself, so it counts as taken.
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, owner_only.attributes(),
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const DWORD error = GetLastError();
  File file(file_handle(handle));
  file.name_taken_ = handle == INVALID_HANDLE_VALUE &&
                     (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  return file;
}

File File::open_append(const std::string& path) {
  return File(file_handle(open_handle(path, kAppendAccess, kShareAll, OPEN_ALWAYS)));
}

File File::open_read(const std::string& path) {
  // Shared like the appends: an input file read again during the run may be replaced or
  // deleted meanwhile, as on Linux; the handle keeps reading what it opened.
  return File(file_handle(open_handle(path, GENERIC_READ, kShareAll, OPEN_EXISTING)));
}

bool File::append(std::string_view bytes) {
  if (!valid()) return false;
  const HANDLE handle = handle_of(handle_);
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(handle, zero, nullptr, FILE_END)) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool File::append_whole(std::string_view line) {
  if (!valid() || line.size() > MAXDWORD) return false;
  const HANDLE handle = handle_of(handle_);
  // Offset all ones: at the end of file as it is at the moment of writing, in one step.
  OVERLAPPED at_end{};
  at_end.Offset = MAXDWORD;
  at_end.OffsetHigh = MAXDWORD;
  DWORD written = 0;
  if (WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, &at_end) &&
      written == line.size()) {
    return true;
  }
  LARGE_INTEGER zero{};
  LARGE_INTEGER end{};
  // The file position stands right after the part written: take that part back.
  if (written > 0 && SetFilePointerEx(handle, zero, &end, FILE_CURRENT) &&
      end.QuadPart >= written) {
    FILE_END_OF_FILE_INFO cut{};
    cut.EndOfFile.QuadPart = end.QuadPart - written;
    SetFileInformationByHandle(handle, FileEndOfFileInfo, &cut, sizeof cut);
  }
  return false;
}

std::size_t File::read(char* buffer, std::size_t size) {
  if (!valid()) return 0;
  DWORD count = 0;
  const DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  return ReadFile(handle_of(handle_), buffer, wanted, &count, nullptr) ? count : 0;
}

std::size_t File::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
  if (!valid()) return 0;
  // Read at the offset, then put the file position back where it was.
  const HANDLE handle = handle_of(handle_);
  LARGE_INTEGER zero{};
  LARGE_INTEGER before{};
  if (!SetFilePointerEx(handle, zero, &before, FILE_CURRENT)) return 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  const DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  const bool read = ReadFile(handle, buffer, wanted, &count, &at);
  SetFilePointerEx(handle, before, nullptr, FILE_BEGIN);
  return read ? count : 0;
}

bool File::is_named(const std::string& path) const {
  if (!valid()) return false;
  // A deleted file stays reachable by its name until its last handle closes (Windows without
  // POSIX deletion): it counts as no longer named.
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(handle_of(handle_), FileStandardInfo, &standard,
                                    sizeof standard) ||
      standard.DeletePending) {
    return false;
  }
  const HANDLE named = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const std::optional<LONGLONG> open_index = file_index(handle_of(handle_));
  const bool same = open_index && open_index == file_index(named);
  CloseHandle(named);
  return same;
}

std::uint64_t File::size() const {
  LARGE_INTEGER size{};
  if (!valid() || !GetFileSizeEx(handle_of(handle_), &size)) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

void File::close() {
  if (valid()) CloseHandle(handle_of(handle_));
  handle_ = kNoFileHandle;
}

namespace {

// Locks and unlocks cover the file's whole possible range, whatever its size.
constexpr DWORD kWholeRange = MAXDWORD;

}  // namespace

FileLock FileLock::wait_for(const std::string& path) {
  FileLock lock;
  lock.file_ = File(file_handle(open_handle(path, GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS)));
  OVERLAPPED from_start{};
  // The handle is synchronous: LockFileEx returns once the lock is this process's.
  if (lock.file_.valid() &&
      !LockFileEx(handle_of(lock.file_.system_handle()), LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeRange,
                  kWholeRange, &from_start)) {
    lock.file_.close();
  }
  return lock;
}

// Unlocked before the handle closes: a lock closed with its handle is freed only when the
// system gets to it, which a waiting run would wait for.
void FileLock::release() {
  if (!file_.valid()) return;
  OVERLAPPED from_start{};
  UnlockFileEx(handle_of(file_.system_handle()), 0, kWholeRange, kWholeRange, &from_start);
  file_.close();
}

// CopyFile gives the copy the access rules of the folder it lands in and removes a copy cut short.
bool copy_file(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

std::string executable_directory() {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "";
  const std::string full(path, length);
  const auto separator = full.rfind('\\');
  return separator == std::string::npos ? "" : full.substr(0, separator + 1);
}

}  // namespace zorpcot
