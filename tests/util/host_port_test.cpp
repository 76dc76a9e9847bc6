#include "util/host_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorpcot {
namespace {

// The text is split at its last ':'; what follows is a port only as 1 to 5 digits worth 1 to
// 65535, else the port no connection can use (0).
TEST(HostPort, SplitAtTheLastColon) {
  const struct {
    std::string text;
    std::string host;
    std::optional<int> port;
  } cases[] = {
      {"cot.example", "cot.example", std::nullopt},
      {"", "", std::nullopt},
      {"127.0.0.1:8080", "127.0.0.1", 8080},
      {"proxy.example:1", "proxy.example", 1},
      {"proxy.example:65535", "proxy.example", 65535},
      {"proxy.example:00443", "proxy.example", 443},
      {":3128", "", 3128},
      {"a:b:3128", "a:b", 3128},
      {"proxy.example:", "proxy.example", 0},
      {"proxy.example:0", "proxy.example", 0},
      {"proxy.example:65536", "proxy.example", 0},
      {"proxy.example:000443", "proxy.example", 0},
      {"proxy.example:31a8", "proxy.example", 0},
      {"proxy.example: 3128", "proxy.example", 0},
      {"proxy.example:-1", "proxy.example", 0},
  };
  for (const auto& c : cases) {
    const HostPort read = read_host_port(c.text);
    EXPECT_EQ(read.host, c.host) << c.text;
    EXPECT_EQ(read.port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace zorpcot
