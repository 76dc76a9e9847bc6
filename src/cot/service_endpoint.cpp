/*
 * Works out where a request connects and what target its request line names. The mode decides TLS
 * first, since the default port, the host, the CA file and the system proxy lookup all depend on
 * it. Proxy credentials are joined and encoded in Secret values, and end up in the endpoint's
 * authorization.
 */
#include "cot/service_endpoint.h"

#include <algorithm>
#include <cstdint>

#include "core/installation.h"
#include "platform/secrets.h"
#include "util/host_port.h"

namespace zorpcot {
namespace {

// Splits "name:port" into host and port; a text without ":" keeps the port given.
void split_host(const std::string& text, std::string& host, int& port) {
  HostPort read = read_host_port(text);
  host = std::move(read.host);
  // The port passed in serves as the default, so callers must set it before the call.
  port = read.port.value_or(port);
}

// The bytes in base64.
Secret base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Secret encoded;
  // Each group of three bytes, even a partial one, takes four characters: 4 bytes give (4 + 2) / 3
  // * 4 = 8.
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // Missing bytes count as zero, which keeps the group 24 bits wide. The cast stops a byte
      // above 127 from being sign-extended into the bits before it.
      group = group << 8 | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      // A group of n bytes fills n + 1 digits and the rest is "=": the single byte "M" gives
      // "TQ==".
      encoded.append(i <= count ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=');
    }
  }
  return encoded;
}

// Sets the endpoint's proxy from the settings: none when not set (or "system" and the system
// names none), with Basic authorization when the settings name a proxy user.
void set_proxy(const Installation& installation, const Network& network, Endpoint& endpoint) {
  ProxyServer& proxy = endpoint.proxy;
  const std::string setting =
      installation.proxy == "system" ? network.system_proxy(endpoint.tls) : installation.proxy;
  // Leaving here keeps the proxy host as it was, and an empty host is what request_target takes as
  // no proxy.
  if (setting.empty()) return;
  split_host(setting, proxy.host, proxy.port);
  if (installation.proxy_user.empty()) return;
  Secret credentials;
  credentials.append(installation.proxy_user.reveal()).append(':');
  credentials.append(installation.proxy_password.reveal());
  const Secret token = base64(credentials.reveal());
  proxy.authorization.append("Basic ").append(token.reveal());
}

}  // namespace

Endpoint service_endpoint(const Installation& installation, ServiceMode mode,
                          const Network& network) {
  Endpoint endpoint;
  endpoint.tls = mode == ServiceMode::production;
  endpoint.port = endpoint.tls ? 443 : 80;
  split_host(endpoint.tls ? installation.production_host : installation.test_host, endpoint.host,
             endpoint.port);
  if (endpoint.tls) endpoint.ca_file = installation.ca_file;
  set_proxy(installation, network, endpoint);
  return endpoint;
}

std::string request_target(const Endpoint& endpoint) {
  // Under TLS the plain path is used even with a proxy set; only a plain HTTP proxy needs the host
  // in the target.
  if (endpoint.proxy.host.empty() || endpoint.tls) return std::string(kServicePath);
  const std::string port = endpoint.port == 80 ? "" : ":" + std::to_string(endpoint.port);
  return "http://" + endpoint.host + port + std::string(kServicePath);
}

}  // namespace zorpcot
