#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot {

// One field of the form: name and value as given (encoded when the body is built).
struct FormField {
  std::string name;
  std::string value;
};

// The boundary string: 27 hyphens and the draw as an 11-digit zero-padded number.
std::string boundary_string(std::uint64_t draw);

// Form encoding: trimmed, space as "+", letters, digits and & , . / ; _ kept, every other byte
// as "%" and two upper-case hexadecimal digits.
std::string form_encoded(std::string_view text);

// The whole request body: each field as a part, then the file part (name "file", the base name
// of the path, "text/plain", the file's bytes and CR LF; empty content when the file cannot be
// read), then the closing delimiter.
std::string multipart_body(std::string_view boundary, const std::vector<FormField>& fields,
                           const std::string& file_path);

// The request line, the header lines and the empty line of the POST to the service path.
std::string request_head(std::string_view host, std::string_view boundary, std::size_t body_length);

}  // namespace zorpcot
