/*
 * Builds an HTTP POST whose multipart body carries form fields first and one file last. The body's
 * constructor prepares the text around the file and measures the file, so the length is known
 * before sending. The head must be given that length and the same boundary, and must go out before
 * the body.
 */
#include "cot/multipart_request.h"

#include "core/conversions.h"
#include "cot/service_endpoint.h"
#include "platform/network.h"

namespace zorpcot {
namespace {

bool kept_as_is(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '&' ||
         c == ',' || c == '.' || c == '/' || c == ';' || c == '_';
}

std::string base_name(const std::string& path) {
  std::size_t separator = path.rfind(kDirectorySeparator);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

// A draw of 42 gives 27 hyphens and "00000000042", 38 characters; each delimiter line puts two
// more hyphens in front.
std::string boundary_string(std::uint64_t draw) {
  return std::string(27, '-') + zero_padded(Number::of(static_cast<std::int64_t>(draw)), 11);
}

Secret form_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Secret encoded;
  // Bytes are taken unsigned so that one above 0x7F still indexes kHex within 0 to 15: 0xF1
  // becomes "%F1".
  for (unsigned char c : trimmed_part(text)) {
    if (c == ' ') {
      encoded.append('+');
    } else if (kept_as_is(c)) {
      encoded.append(static_cast<char>(c));
    } else {
      encoded.append('%').append(kHex[c >> 4]).append(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

MultipartBody::MultipartBody(std::string_view boundary, const std::vector<FormField>& fields,
                             const std::string& file_path)
    : file_(File::open_read(file_path)), file_size_(file_.size()) {
  const std::string delimiter = "--" + std::string(boundary);
  for (const FormField& field : fields) {
    before_file_.append(delimiter).append("\r\n");
    before_file_.append("Content-Disposition: form-data; name=\"")
        .append(form_encoded(field.name).reveal())
        .append("\"\r\n\r\n");
    before_file_.append(form_encoded(field.value).reveal()).append("\r\n");
  }
  before_file_.append(delimiter).append("\r\n");
  before_file_.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
      .append(base_name(file_path))
      .append("\"\r\n");
  before_file_.append("Content-Type: text/plain\r\n\r\n");
  // The leading CR LF ends the file's content and is not part of it; the "--" after the delimiter
  // marks the last part.
  after_file_ = "\r\n" + delimiter + "--\r\n";
}

bool MultipartBody::send(Stream& stream) {
  // The size passed is the one length() counted, keeping the bytes sent in step with the announced
  // Content-Length if the file grows meanwhile.
  return stream.send_all(before_file_.reveal()) && stream.send_file(file_, file_size_) &&
         stream.send_all(after_file_);
}

Secret request_head(const Endpoint& endpoint, std::string_view boundary,
                    std::uint64_t body_length) {
  Secret head;
  head.append("POST ").append(request_target(endpoint)).append(" HTTP/1.1\r\n");
  head.append("Host: ").append(endpoint.host).append("\r\n");
  head.append("User-agent: Mozilla/3.0 compatible\r\n");
  // A reply with neither chunked framing nor a length is read until the connection closes, so the
  // service is asked to close it.
  head.append("Connection: close\r\n");
  head.append("Content-Type: multipart/form-data; boundary=").append(boundary).append("\r\n");
  head.append("Content-Length: ").append(std::to_string(body_length)).append("\r\n");
  if (!endpoint.tls && !endpoint.proxy.authorization.empty()) {
    head.append("Proxy-Authorization: ").append(endpoint.proxy.authorization.reveal());
    head.append("\r\n");
  }
  head.append("\r\n");
  return head;
}

}  // namespace zorpcot
