#include "cot/multipart_request.h"

#include "core/conversions.h"
#include "cot/service_endpoint.h"
#include "platform/network.h"
#include "platform/secrets.h"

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

MultipartBody::MultipartBody(std::string_view boundary, const std::vector<FormField>& fields,
                             const std::string& file_path)
    : file_(File::open_read(file_path)), file_size_(file_.size()) {
  const std::string delimiter = "--" + std::string(boundary);
  for (const FormField& field : fields) {
    before_file_ += delimiter + "\r\n";
    before_file_ += "Content-Disposition: form-data; name=\"" + form_encoded(field.name) + "\"\r\n";
    before_file_ += "\r\n";
    before_file_ += form_encoded(field.value) + "\r\n";
  }
  before_file_ += delimiter + "\r\n";
  before_file_ += "Content-Disposition: form-data; name=\"file\"; filename=\"" +
                  base_name(file_path) + "\"\r\n";
  before_file_ += "Content-Type: text/plain\r\n";
  before_file_ += "\r\n";
  after_file_ = "\r\n" + delimiter + "--\r\n";
}

MultipartBody::~MultipartBody() { erase_secret(before_file_); }

bool MultipartBody::send(Stream& stream) {
  return stream.send_all(before_file_) && stream.send_file(file_, file_size_) &&
         stream.send_all(after_file_);
}

std::string request_head(const Endpoint& endpoint, std::string_view boundary,
                         std::uint64_t body_length) {
  std::string head;
  head += "POST " + request_target(endpoint) + " HTTP/1.1\r\n";
  head += "Host: " + endpoint.host + "\r\n";
  head += "User-agent: Mozilla/3.0 compatible\r\n";
  head += "Connection: close\r\n";
  head += "Content-Type: multipart/form-data; boundary=" + std::string(boundary) + "\r\n";
  head += "Content-Length: " + std::to_string(body_length) + "\r\n";
  if (!endpoint.tls && !endpoint.proxy.authorization.empty()) {
    // Reserved first, so that the text holding the secret is not moved and left behind.
    const std::string_view name = "Proxy-Authorization: ";
    head.reserve(head.size() + name.size() + endpoint.proxy.authorization.size() + 4);
    head.append(name).append(endpoint.proxy.authorization).append("\r\n");
  }
  head += "\r\n";
  return head;
}

}  // namespace zorpcot
