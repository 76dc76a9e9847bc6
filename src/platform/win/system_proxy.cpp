/*
 * Reads the current user's proxy from the registry and picks the entry for the wanted scheme; a
 * failed read gives "", the same answer as a proxy that is switched off.
 */
#include "platform/win/system_proxy.h"

#include <windows.h>

namespace zorpcot::win {
namespace {

constexpr const char* kInternetSettings =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The value without a leading "http://" and blanks.
std::string without_scheme(std::string value) {
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  if (value.starts_with("http://")) value.erase(0, 7);
  return value;
}

}  // namespace

std::string proxy_for_scheme(const std::string& proxy_server, bool tls) {
  if (proxy_server.find('=') == std::string::npos) return without_scheme(proxy_server);
  const std::string wanted = tls ? "https=" : "http=";
  // With "http=a:80;https=b:443" and tls, the first ';' is at 9 and "http=a:80" does not match, so
  // start becomes 10 and the second entry gives "b:443".
  std::size_t start = 0;
  while (start <= proxy_server.size()) {
    std::size_t end = proxy_server.find(';', start);
    if (end == std::string::npos) end = proxy_server.size();
    const std::string entry = without_scheme(proxy_server.substr(start, end - start));
    if (entry.starts_with(wanted)) return without_scheme(entry.substr(wanted.size()));
    // After the last entry end is the size, so start passes it and the loop ends.
    start = end + 1;
  }
  return "";
}

std::string user_proxy(bool tls) {
  DWORD enabled = 0;
  DWORD size = sizeof enabled;
  if (RegGetValueA(HKEY_CURRENT_USER, kInternetSettings, "ProxyEnable", RRF_RT_REG_DWORD, nullptr,
                   &enabled, &size) != ERROR_SUCCESS ||
      enabled == 0) {
    return "";
  }
  char server[2048];
  size = sizeof server;
  // A value too long for the buffer fails here.
  if (RegGetValueA(HKEY_CURRENT_USER, kInternetSettings, "ProxyServer", RRF_RT_REG_SZ, nullptr,
                   server, &size) != ERROR_SUCCESS) {
    return "";
  }
  return proxy_for_scheme(server, tls);
}

}  // namespace zorpcot::win
