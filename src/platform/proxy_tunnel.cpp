#include "platform/proxy_tunnel.h"

#include <cstddef>
#include <optional>

#include "platform/connection_failure.h"
#include "platform/secrets.h"
#include "util/http_status.h"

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

// The status of the proxy's final answer, interim (1xx) answers before it skipped; none when
// the proxy closed, stayed silent, failed, or sent a head that does not begin with a status
// line.
std::optional<HttpStatus> final_status(Stream& proxy) {
  for (;;) {
    const std::string head = answer_head(proxy);
    std::optional<HttpStatus> status = read_status_line(head.substr(0, head.find_first_of("\r\n")));
    if (!status || !status->interim()) return status;
  }
}

// The CONNECT request for the endpoint, with the proxy's authorization when there is one.
Secret tunnel_request(const Endpoint& endpoint) {
  const std::string target = endpoint.host + ":" + std::to_string(endpoint.port);
  Secret request;
  request.append("CONNECT ").append(target).append(" HTTP/1.1\r\nHost: ").append(target);
  request.append("\r\n");
  if (!endpoint.proxy.authorization.empty()) {
    request.append("Proxy-Authorization: ").append(endpoint.proxy.authorization.reveal());
    request.append("\r\n");
  }
  request.append("\r\n");
  return request;
}

}  // namespace

std::string open_tunnel(Stream& proxy, const Endpoint& endpoint) {
  const bool sent = proxy.send_all(tunnel_request(endpoint).reveal());
  const std::optional<HttpStatus> status = sent ? final_status(proxy) : std::nullopt;
  const std::string name = endpoint.proxy.name();
  if (!status) return proxy_failure_description(ProxyFailure::no_answer, name, "");
  if (status->success()) return "";
  // 401 too: some proxies answer so when the credentials given are wrong.
  const bool authentication = status->code == 407 || status->code == 401;
  return proxy_failure_description(
      authentication ? ProxyFailure::authentication : ProxyFailure::refused, name,
      "HTTP " + status->text);
}

}  // namespace zorpcot
