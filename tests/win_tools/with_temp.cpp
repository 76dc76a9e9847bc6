// with-temp.exe PROGRAM.exe ARGUMENTS...: runs the program with the Windows variable "temp" set
// to the value of ZORPCOT_TEST_TEMP (removed, with TEMP and TMP, when that is empty) and exits
// with its status. Wine sets TEMP from its own settings whatever the Unix environment says;
// the end-to-end tests choose the temporary folder through this launcher instead. The
// arguments reach the program exactly as this launcher received them.
#include <windows.h>

#include <string>

namespace {

// The command line after its first token (this launcher's own name).
const wchar_t* after_first_token(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int main() {
  wchar_t temp[4096];
  const DWORD length = GetEnvironmentVariableW(L"ZORPCOT_TEST_TEMP", temp, 4096);
  SetEnvironmentVariableW(L"TMP", nullptr);
  SetEnvironmentVariableW(L"TEMP", nullptr);
  if (length > 0 && length < 4096) SetEnvironmentVariableW(L"temp", temp);
  SetEnvironmentVariableW(L"ZORPCOT_TEST_TEMP", nullptr);

  std::wstring command = after_first_token(GetCommandLineW());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
