#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/secrets.h"

namespace zorpcot {

class Stream;
struct Endpoint;

// One field of the form: name and value as given (encoded when the body is built), viewed
// where their owners hold them, since a value may be a secret.
struct FormField {
  std::string_view name;
  std::string_view value;
};

// The boundary string: 27 hyphens and the draw as an 11-digit zero-padded number.
std::string boundary_string(std::uint64_t draw);

// Form encoding: trimmed, space as "+", letters, digits and & , . / ; _ kept, every other byte
// as "%" and two upper-case hexadecimal digits; a secret, as the text may be.
Secret form_encoded(std::string_view text);

// The request body: each field as a part, then the file part (name "file", the base name of the
// path, "text/plain", the file's bytes and CR LF; empty content when the file cannot be read),
// then the closing delimiter. The file's bytes are not held: the stream sends them from the file
// (in pieces, or handed to the system), and the file is measured when the body is made, for its
// length.
class MultipartBody {
 public:
  MultipartBody(std::string_view boundary, const std::vector<FormField>& fields,
                const std::string& file_path);

  // The body's length in bytes.
  std::uint64_t length() const { return before_file_.size() + file_size_ + after_file_.size(); }
  // Sends the body, the file's bytes by the stream's send_file; false when sending failed. A
  // file that ends early is sent as far as it goes.
  bool send(Stream& stream);

 private:
  Secret before_file_;  // the field parts (the password among them) and the file part's head
  File file_;
  std::uint64_t file_size_ = 0;
  std::string after_file_;  // the CR LF after the file's bytes and the closing delimiter
};

// The request line, the header lines and the empty line of the POST to the endpoint's service
// path (its absolute URL through a proxy without TLS, with the proxy's authorization).
Secret request_head(const Endpoint& endpoint, std::string_view boundary, std::uint64_t body_length);

}  // namespace zorpcot
