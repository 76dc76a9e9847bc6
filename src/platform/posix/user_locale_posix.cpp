#include <cstdio>

#include "platform/user_locale.h"
#include "util/ascii.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

// Whether the locale ("es_AR.UTF-8@mod") names UTF-8 as its character set, in either spelling;
// a locale naming none ("es_AR") has Latin-1.
bool utf8_locale(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string codeset = lower_case(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
  return codeset == "utf-8" || codeset == "utf8";
}

}  // namespace

std::string system_user_locale() { return ""; }

bool write_console_text(std::string_view text, std::string_view locale) {
  std::string bytes(text);
  if (!utf8_locale(locale)) {
    // Text that is not UTF-8 (a folder's name in another character set) goes out as it is.
    if (const auto length = utf8_to_windows_1252(text, bytes.data())) bytes.resize(*length);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace zorpcot
