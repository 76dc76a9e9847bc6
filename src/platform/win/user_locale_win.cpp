#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/user_locale.h"
#include "platform/win/wide_text.h"
#include "util/windows_1252.h"

namespace zorpcot {

std::string system_user_locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return "";
  // "es-AR": ASCII letters, with the environment's underscore.
  std::string locale;
  for (const wchar_t* c = name; *c != 0; ++c) locale += *c == L'-' ? '_' : static_cast<char>(*c);
  return locale;
}

bool write_console_text(std::string_view text, std::string_view) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) {
    const std::wstring wide = wide_text(std::string(text), CP_UTF8);
    DWORD written = 0;
    return WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  // Text that is not UTF-8 (a folder's name in the ANSI code page) goes out as it is.
  std::string bytes(text);
  if (const auto length = utf8_to_windows_1252(text, bytes.data())) bytes.resize(*length);
  // Standard output is in text mode: each LF goes out as CR LF.
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace zorpcot
