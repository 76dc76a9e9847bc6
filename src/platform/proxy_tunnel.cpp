#include "platform/proxy_tunnel.h"

#include <cstddef>

#include "platform/connection_failure.h"
#include "platform/secrets.h"

namespace zorpcot {
namespace {

// The longest answer head taken from a proxy.
constexpr std::size_t kMaxHead = 64 * 1024;

// The answer head up to its empty line; "" when the proxy closed, stayed silent, failed or
// sent more than kMaxHead.
std::string answer_head(Stream& proxy) {
  std::string head;
  char byte = 0;
  while (head.size() < kMaxHead) {
    if (proxy.receive(&byte, 1, WaitLength::single).status != Stream::Status::data) return "";
    head += byte;
    if (head.ends_with("\n\r\n") || head.ends_with("\n\n")) return head;
  }
  return "";
}

// "HTTP 407 Proxy Authentication Required" from the head's status line; "" when the head
// does not begin with one.
std::string status_of(const std::string& head) {
  const std::string line = head.substr(0, head.find_first_of("\r\n"));
  const std::size_t space = line.find(' ');
  if (!line.starts_with("HTTP/") || space == std::string::npos) return "";
  return "HTTP " + line.substr(space + 1);
}

}  // namespace

std::string open_tunnel(Stream& proxy, const Endpoint& endpoint) {
  const std::string target = endpoint.host + ":" + std::to_string(endpoint.port);
  std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
  if (!endpoint.proxy.authorization.empty()) {
    request += "Proxy-Authorization: " + endpoint.proxy.authorization + "\r\n";
  }
  request += "\r\n";
  const bool sent = proxy.send_all(request);
  erase_secret(request);
  const std::string status = sent ? status_of(answer_head(proxy)) : "";
  const std::string name = endpoint.proxy.name();
  if (status.empty()) return proxy_failure_description(ProxyFailure::no_answer, name, "");
  if (status.starts_with("HTTP 2")) return "";
  // 401 too: some proxies answer so when the credentials given are wrong.
  const bool authentication = status.starts_with("HTTP 407") || status.starts_with("HTTP 401");
  return proxy_failure_description(
      authentication ? ProxyFailure::authentication : ProxyFailure::refused, name, status);
}

}  // namespace zorpcot
