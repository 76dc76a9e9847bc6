#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorpcot {

// One "name = value" entry of an INI text, with the section it stands in. The value is the part
// of the text read that it is, copied nowhere, since it may be a secret.
struct IniEntry {
  std::string section;
  std::string name;
  std::string_view value;
};

// What an INI text holds: its entries in order, and the number of the first line that is
// neither an entry, a section header, a comment nor blank (0 when there is none).
struct IniText {
  std::vector<IniEntry> entries;
  int first_error_line = 0;
};

// Reads INI text in the conventional small dialect: "[section]" headers, "name = value" or
// "name: value" entries with blanks trimmed, whole-line comments starting with ";" or "#",
// inline comments starting with ";" after a blank, an indented line continuing the previous
// entry (it gives that name another entry, whole, inline comment included), a UTF-8 byte-order mark
// ignored, LF or CR LF line ends. Lines after an error are still read. The entries' values view
// the text, which must outlive them.
IniText read_ini(std::string_view text);

}  // namespace zorpcot
