// Windows: the file's access list; Wine recognised by its own ntdll export.
#include <aclapi.h>
#include <windows.h>

#include "support/file_rules.h"

namespace zorpcot::test {
namespace {

// Whether the access entry allows the SID and nothing else.
bool allows_only(void* entry, PSID sid) {
  const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
  // The type is checked first because other entry types may lay out their data differently; in
  // this one the SID starts at SidStart and runs on past the struct.
  return allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
         EqualSid(const_cast<DWORD*>(&allowed->SidStart), sid);
}

}  // namespace

bool owner_only(const std::string& path) {
  // Room for the TOKEN_USER and the SID it points to, which Windows stores in the same buffer.
  alignas(8) unsigned char user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
  alignas(8) unsigned char system[SECURITY_MAX_SID_SIZE] = {};
  HANDLE token = nullptr;
  DWORD size = sizeof user;
  DWORD system_size = sizeof system;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const bool found = GetTokenInformation(token, TokenUser, user, size, &size) &&
                     CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size);
  CloseHandle(token);
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!found ||
      GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const PSID me = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
  // A null list grants everyone access and an empty one grants nobody any, so neither passes.
  bool only = access != nullptr && access->AceCount > 0;
  for (DWORD i = 0; only && i < access->AceCount; ++i) {
    void* entry = nullptr;
    // The first entry for anyone but this user or the local system ends the loop with false.
    only = GetAce(access, i, &entry) && (allows_only(entry, me) || allows_only(entry, system));
  }
  // access points into descriptor, so it is freed only after the last entry is read.
  LocalFree(descriptor);
  return only;
}

bool deleted_names_free_at_once() {
  // Wine's ntdll exports this function and Windows' own does not, so the result is true on
  // Windows.
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
}

}  // namespace zorpcot::test
