// The MSI's custom action that writes %ProgramData%\zorpcot\zorpcot.conf from the installer's
// properties when there is none. It runs deferred, as the system, and reads its data from
// CustomActionData, one field a line: the installed example settings file, the settings folder,
// then the value of each settings key in the order of kKeys. The data holds the passwords: the
// installer keeps it out of its log (MsiHiddenProperties).
// clang-format off
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <sddl.h>
// clang-format on

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings_text.h"

namespace {

constexpr const char* kKeys[] = {
    "company_cuit", "origin_cuit", "default_password", "test_host",      "production_host",
    "ca_file",      "proxy",       "proxy_user",       "proxy_password", "exchange_timeout_seconds",
    "max_reply_mib"};
constexpr std::size_t kFixedFields = 2;  // the example file and the settings folder
constexpr const wchar_t* kLineBreak = L"a value holds a line break; no settings file written";

// Full control for the system and the administrators, reading for the users; nothing inherited
// from ProgramData, where users may add files (as the NSIS installer sets them).
constexpr const wchar_t* kFolderAccess = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)";
constexpr const wchar_t* kFileAccess = L"D:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;FRFX;;;BU)";

std::wstring property(MSIHANDLE install, const wchar_t* name) {
  DWORD size = 0;
  wchar_t empty[1] = L"";
  if (MsiGetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA) return L"";
  std::wstring value(size + 1, L'\0');
  size += 1;
  if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return L"";
  value.resize(size);
  return value;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring wide(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

// The installer's log gets `text` (which never holds a value).
void log(MSIHANDLE install, const std::wstring& text) {
  const MSIHANDLE record = MsiCreateRecord(0);
  MsiRecordSetStringW(record, 0, (L"zorpcot settings: " + text).c_str());
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
  MsiCloseHandle(record);
}

// The data's fields, empty ones included.
std::vector<std::string> lines(const std::string& data) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = data.find('\n', start)) != std::string::npos; start = end + 1) {
    fields.push_back(data.substr(start, end - start));
  }
  fields.push_back(data.substr(start));
  return fields;
}

// Sets the access list written in SDDL on the file or folder `path`.
bool set_access(const std::wstring& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  const bool set = SetFileSecurityW(
      path.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return set;
}

std::string file_bytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes `text` as `file` through a fresh file beside it, moved in place only when `file` is
// not there: an existing settings file is never replaced, and none is left half written.
// Returns whether a settings file is there afterwards.
bool write_new(MSIHANDLE install, const std::wstring& file, const std::string& text) {
  const std::wstring fresh = file + L".new";
  DeleteFileW(fresh.c_str());
  {
    std::ofstream out(std::filesystem::path(fresh), std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      DeleteFileW(fresh.c_str());
      log(install, L"cannot write " + fresh);
      return false;
    }
  }
  if (!set_access(fresh, kFileAccess)) {
    DeleteFileW(fresh.c_str());
    log(install, L"cannot set the access list of " + fresh);
    return false;
  }
  const bool moved = MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!moved) DeleteFileW(fresh.c_str());
  return moved || GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall WriteSettings(MSIHANDLE install) {
  const std::vector<std::string> fields = lines(utf8(property(install, L"CustomActionData")));
  if (fields.size() != kFixedFields + std::size(kKeys)) {
    log(install, kLineBreak);
    return ERROR_INSTALL_FAILURE;
  }
  const std::wstring example = wide(fields[0]);
  const std::wstring folder = wide(fields[1]);
  const std::wstring file = folder + L"\\zorpcot.conf";
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
    log(install, file + L" is there and stays as it is");
    return ERROR_SUCCESS;
  }
  std::vector<SettingValue> values;
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    values.emplace_back(kKeys[i], fields[kFixedFields + i]);
  }
  const std::string example_text = file_bytes(example);
  if (example_text.empty()) {
    log(install, L"cannot read " + example);
    return ERROR_INSTALL_FAILURE;
  }
  const std::optional<std::string> text = settings_text(example_text, values);
  if (!text) {
    log(install, kLineBreak);
    return ERROR_INSTALL_FAILURE;
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!set_access(folder, kFolderAccess) || !write_new(install, file, *text)) {
    log(install, L"cannot create " + file);
    return ERROR_INSTALL_FAILURE;
  }
  log(install, L"created " + file);
  return ERROR_SUCCESS;
}
