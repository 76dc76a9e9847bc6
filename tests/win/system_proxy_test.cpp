// The proxy the user's Windows Internet settings name, for each scheme.
#include "platform/win/system_proxy.h"

#include <gtest/gtest.h>

#include <string>

namespace zorpcot {
namespace {

TEST(WindowsSystemProxy, ProxyServerValueNamesTheProxyOfEachScheme) {
  const struct {
    std::string value;
    std::string plain;
    std::string secure;
  } cases[] = {
      {"proxy.example:3128", "proxy.example:3128", "proxy.example:3128"},
      {" http://proxy.example:3128 ", "proxy.example:3128", "proxy.example:3128"},
      {"http=plain.example:80;https=secure.example:8443", "plain.example:80",
       "secure.example:8443"},
      {"https=secure.example:8443;ftp=ftp.example:21", "", "secure.example:8443"},
      {"ftp=ftp.example:21", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The flag picks the scheme: false for http, true for https.
    EXPECT_EQ(win::proxy_for_scheme(c.value, false), c.plain) << c.value;
    EXPECT_EQ(win::proxy_for_scheme(c.value, true), c.secure) << c.value;
  }
}

}  // namespace
}  // namespace zorpcot
