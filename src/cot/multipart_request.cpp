#include "cot/multipart_request.h"

#include <array>

#include "core/conversions.h"
#include "cot/service_endpoint.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

constexpr std::size_t kFilePiece = 65536;

bool kept_as_is(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '&' ||
         c == ',' || c == '.' || c == '/' || c == ';' || c == '_';
}

std::string base_name(const std::string& path) {
  std::size_t separator = path.rfind(kDirectorySeparator);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Appends the file's bytes, read in pieces; nothing when it cannot be opened.
void append_file(const std::string& path, std::string& body) {
  File file = File::open_read(path);
  if (!file.valid()) return;
  std::array<char, kFilePiece> piece;
  while (std::size_t count = file.read(piece.data(), piece.size()))
    body.append(piece.data(), count);
}

}  // namespace

std::string boundary_string(std::uint64_t draw) {
  return std::string(27, '-') + zero_padded(Number::of(static_cast<std::int64_t>(draw)), 11);
}

std::string form_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : trimmed(text)) {
    if (c == ' ') {
      encoded += '+';
    } else if (kept_as_is(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

std::string multipart_body(std::string_view boundary, const std::vector<FormField>& fields,
                           const std::string& file_path) {
  const std::string delimiter = "--" + std::string(boundary);
  std::string body;
  for (const FormField& field : fields) {
    body += delimiter + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + form_encoded(field.name) + "\"\r\n";
    body += "\r\n";
    body += form_encoded(field.value) + "\r\n";
  }
  body += delimiter + "\r\n";
  body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + base_name(file_path) +
          "\"\r\n";
  body += "Content-Type: text/plain\r\n";
  body += "\r\n";
  append_file(file_path, body);
  body += "\r\n";
  body += delimiter + "--\r\n";
  return body;
}

std::string request_head(std::string_view host, std::string_view boundary,
                         std::size_t body_length) {
  std::string head;
  head += "POST " + std::string(kServicePath) + " HTTP/1.1\r\n";
  head += "Host: " + std::string(host) + "\r\n";
  head += "User-agent: Mozilla/3.0 compatible\r\n";
  head += "Connection: close\r\n";
  head += "Content-Type: multipart/form-data; boundary=" + std::string(boundary) + "\r\n";
  head += "Content-Length: " + std::to_string(body_length) + "\r\n";
  head += "\r\n";
  return head;
}

}  // namespace zorpcot
