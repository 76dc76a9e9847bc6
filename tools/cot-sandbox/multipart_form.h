#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot::sandbox {

// One part of a multipart/form-data body.
struct FormPart {
  std::string name;      // Content-Disposition name
  std::string filename;  // Content-Disposition filename, "" for plain fields
  std::string content;
};

// The boundary parameter of a Content-Type value; "" when there is none.
std::string boundary_of(std::string_view content_type);

// The parts of the body, or none when its delimiters are broken.
std::optional<std::vector<FormPart>> parse_multipart(std::string_view body,
                                                     std::string_view boundary);

// Undoes the form encoding of a field value: "+" as space, "%XX" as the byte.
std::string form_decoded(std::string_view text);

}  // namespace zorpcot::sandbox
