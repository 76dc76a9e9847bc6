#pragma once

#include <string>
#include <string_view>

namespace zorpcot {

// The user's locale as the system holds it apart from the environment (LC_ALL, LC_MESSAGES,
// LANG and LANGUAGE, which are read first everywhere): "" on Linux, where the environment is
// the locale; the user's locale on Windows, in the environment's form ("es_AR").
std::string system_user_locale();

// Writes the text (UTF-8) to standard output in the form its reader shows: on Linux UTF-8 when
// the locale names that character set, else Windows-1252 (Latin-1 for the help's
// letters); on Windows UTF-16 to a console window, else Windows-1252 with CR LF line ends, as
// every text of the run. False when it could not be written.
bool write_console_text(std::string_view text, std::string_view locale);

}  // namespace zorpcot
