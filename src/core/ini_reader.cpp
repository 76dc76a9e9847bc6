/*
 * Walks the text line by line, carrying the current section and the last entry's name along, since
 * both decide what a later line means. Each line is trimmed and taken as a comment, continuation,
 * header or entry, which skips it, changes that state, adds an entry or records an error. Trimming
 * and cutting only narrow views of the text, so values are not copied.
 */
#include "core/ini_reader.h"

namespace zorpcot {
namespace {

// The blanks of the C locale.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed_left(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimmed_right(std::string_view text) {
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The position of the first of the stop characters, or of an inline comment (";" after a
// blank), or the end of the text.
std::size_t stop_or_comment(std::string_view text, std::string_view stops) {
  bool after_blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (stops.find(text[i]) != std::string_view::npos) return i;
    if (after_blank && text[i] == ';') return i;
    after_blank = blank(text[i]);
  }
  return text.size();
}

// The text before any inline comment, without trailing blanks.
std::string_view before_comment(std::string_view text) {
  return trimmed_right(text.substr(0, stop_or_comment(text, "")));
}

class Reader {
 public:
  IniText read(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(3);
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      read_line(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return std::move(result_);
  }

 private:
  void read_line(std::string_view line) {
    ++line_number_;
    const std::string_view start = trimmed_left(trimmed_right(line));
    // Both sides are trimmed on the right, so the CR of a CR LF does not count as indentation.
    const bool indented = start.size() < trimmed_right(line).size();
    if (start.empty() || start.front() == ';' || start.front() == '#') return;
    // Tested before the bracket, so an indented "[x]" after an entry is another value of its name.
    // A header empties the name, so an indented line right after one is read like any other.
    if (!previous_name_.empty() && indented) {
      result_.entries.push_back({section_, previous_name_, start});
    } else if (start.front() == '[') {
      read_section(start.substr(1));
    } else {
      read_entry(start);
    }
  }

  void read_section(std::string_view rest) {
    const std::size_t end = stop_or_comment(rest, "]");
    // A ";" after a blank also stops the scan, so "[a ;b]" is an error; text after the "]" is
    // ignored.
    if (end == rest.size() || rest[end] != ']') return error();
    section_ = std::string(rest.substr(0, end));
    previous_name_.clear();
  }

  void read_entry(std::string_view start) {
    const std::size_t separator = stop_or_comment(start, "=:");
    if (separator == start.size() || (start[separator] != '=' && start[separator] != ':')) {
      return error();
    }
    previous_name_ = std::string(trimmed_right(start.substr(0, separator)));
    // The comment is cut while the blank after the separator is still there: "a = ;x" gives an
    // empty value, "a =;x" gives ";x".
    const std::string_view value = trimmed_left(before_comment(start.substr(separator + 1)));
    result_.entries.push_back({section_, previous_name_, value});
  }

  void error() {
    if (result_.first_error_line == 0) result_.first_error_line = line_number_;
  }

  IniText result_;
  std::string section_;
  std::string previous_name_;
  int line_number_ = 0;
};

}  // namespace

IniText read_ini(std::string_view text) { return Reader().read(text); }

}  // namespace zorpcot
