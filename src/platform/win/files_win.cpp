// Files through the Win32 API with the ANSI code page, the one the run argument and the
// fixed texts arrive in. The handle is kept as a C runtime descriptor, as the interface holds.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/files.h"

namespace zorpcot {

const char kDirectorySeparator = '\\';

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A descriptor owning the handle, or -1 when the handle is invalid.
int descriptor(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

HANDLE open_handle(const std::string& path, DWORD access, DWORD sharing, DWORD disposition) {
  return CreateFileA(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

bool is_regular_file(const std::string& path) {
  // Opened for its attributes only, which no sharing mode of another process stops; devices
  // (NUL, COM1, ...) and directories count as absent.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  return File(descriptor(open_handle(path, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING)));
}

File File::create(const std::string& path) {
  return File(descriptor(open_handle(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS)));
}

File File::open_read(const std::string& path) {
  return File(descriptor(
      open_handle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING)));
}

bool File::append(std::string_view bytes) {
  if (fd_ < 0) return false;
  const HANDLE handle = handle_of(fd_);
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

std::size_t File::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return 0;
  DWORD count = 0;
  const DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  return ReadFile(handle_of(fd_), buffer, wanted, &count, nullptr) ? count : 0;
}

std::size_t File::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
  if (fd_ < 0) return 0;
  // Read at the offset, then put the file position back where it was.
  const HANDLE handle = handle_of(fd_);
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
  if (fd_ < 0) return false;
  const HANDLE named = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                   FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION open_info{};
  BY_HANDLE_FILE_INFORMATION named_info{};
  const bool same = GetFileInformationByHandle(handle_of(fd_), &open_info) &&
                    GetFileInformationByHandle(named, &named_info) &&
                    open_info.dwVolumeSerialNumber == named_info.dwVolumeSerialNumber &&
                    open_info.nFileIndexHigh == named_info.nFileIndexHigh &&
                    open_info.nFileIndexLow == named_info.nFileIndexLow;
  CloseHandle(named);
  return same;
}

std::uint64_t File::size() const {
  LARGE_INTEGER size{};
  if (fd_ < 0 || !GetFileSizeEx(handle_of(fd_), &size)) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

void File::close() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

// A hard link where the volume allows, else a copy; an existing `to` is replaced either way.
bool link_or_copy_file(const std::string& from, const std::string& to) {
  if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return true;
  if (GetLastError() == ERROR_ALREADY_EXISTS && DeleteFileA(to.c_str()) &&
      CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) {
    return true;
  }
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
