/*
 * Splits a multipart/form-data body into its parts and undoes the form encoding of field values.
 * The text boundary_of takes from a Content-Type value is the boundary parse_multipart needs; that
 * walks the body from delimiter to delimiter and hands the text between two of them to read_part.
 * One broken delimiter or part makes the whole result none, not a shorter list. Contents stay as
 * received, since form_decoded is a separate step.
 */
#include "multipart_form.h"

namespace zorpcot::sandbox {
namespace {

// The quoted value of a parameter (name="value") inside a header line; "" when absent.
std::string quoted_parameter(std::string_view line, std::string_view parameter) {
  std::string key = std::string(parameter) + "=\"";
  std::size_t at = 0;
  while ((at = line.find(key, at)) != std::string_view::npos) {
    // "name" also occurs inside "filename", so a match counts only at the start of a word. In
    // filename="a"; name="b" the first hit follows an "e" and is passed over, and the result is
    // "b".
    bool starts_word = at == 0 || line[at - 1] == ' ' || line[at - 1] == ';';
    if (starts_word) {
      std::size_t begin = at + key.size();
      std::size_t end = line.find('"', begin);
      if (end == std::string_view::npos) return "";
      return std::string(line.substr(begin, end - begin));
    }
    at += key.size();
  }
  return "";
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one part's headers and content from text (just after its delimiter line).
std::optional<FormPart> read_part(std::string_view text) {
  std::size_t head_end = text.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::nullopt;
  FormPart part;
  std::string_view head = text.substr(0, head_end);
  for (std::size_t start = 0; start <= head.size();) {
    std::size_t end = head.find("\r\n", start);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(start, end - start);
    if (line.substr(0, 20) == "Content-Disposition:") {
      part.name = quoted_parameter(line, "name");
      part.filename = quoted_parameter(line, "filename");
    }
    // Steps over the line end. After the last line this lands beyond head.size(), which ends the
    // loop.
    start = end + 2;
  }
  part.content = std::string(text.substr(head_end + 4));
  return part;
}

}  // namespace

std::string boundary_of(std::string_view content_type) {
  std::size_t at = content_type.find("boundary=");
  if (at == std::string_view::npos) return "";
  std::string_view value = content_type.substr(at + 9);
  value = value.substr(0, value.find(';'));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::optional<std::vector<FormPart>> parse_multipart(std::string_view body,
                                                     std::string_view boundary) {
  if (boundary.empty()) return std::nullopt;
  const std::string delimiter = "--" + std::string(boundary);
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  std::vector<FormPart> parts;
  for (;;) {
    std::string_view rest = body.substr(at + delimiter.size());
    if (rest.substr(0, 2) == "--") return parts;  // the closing delimiter
    // Also refuses a longer word that merely begins with the boundary, such as "--abc" when the
    // boundary is "ab".
    if (rest.substr(0, 2) != "\r\n") return std::nullopt;
    rest.remove_prefix(2);
    // The line end before a delimiter belongs to the delimiter, so it is searched for here and
    // left out of the content.
    std::size_t next = rest.find("\r\n" + delimiter);
    if (next == std::string_view::npos) return std::nullopt;
    std::optional<FormPart> part = read_part(rest.substr(0, next));
    if (!part) return std::nullopt;
    parts.push_back(std::move(*part));
    // Turns the position within rest into one within body, then skips the line end. If rest starts
    // at 5 and next is 20, at becomes 27, the first dash of the next delimiter.
    at = static_cast<std::size_t>(rest.data() - body.data()) + next + 2;
  }
}

std::string form_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      // "%C3" gives 12 * 16 + 3 = 195. A percent sign without two hex digits after it is kept as
      // it stands.
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace zorpcot::sandbox
