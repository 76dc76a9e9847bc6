// A host-name lookup that gets no answer ends the connection attempt after the connection's
// timeout. The lookup runs in a child process with its own mount namespace, where
// /etc/resolv.conf names a loopback name server that reads queries and never answers, with
// settings under which the system resolver alone would wait a minute; nothing leaves loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "cot/service_exchange.h"
#include "support/service_run.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

const char* const kHost = "cot-sandbox.resolver-test.invalid";
const std::string kQueriedName =
    "\x0b"
    "cot-sandbox"
    "\x0d"
    "resolver-test"
    "\x07"
    "invalid";
constexpr int kNoNamespace = 77;  // child exit status: no private mount namespace allowed here

// A UDP socket on port 53 of a loopback address that nobody reads until the test looks. A name
// server's port cannot be chosen in resolv.conf, so the address is: the first of 127.0.77.x
// that is free, so that two suites running at once on one machine do not collide.
struct SilentNameServer {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  std::string address;  // empty when no candidate could be bound
  SilentNameServer() {
    for (int host = 1; host < 255 && address.empty(); ++host) {
      const std::string candidate = "127.0.77." + std::to_string(host);
      sockaddr_in socket_address{};
      socket_address.sin_family = AF_INET;
      socket_address.sin_port = htons(53);
      ::inet_pton(AF_INET, candidate.c_str(), &socket_address.sin_addr);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&socket_address), sizeof socket_address) == 0)
        address = candidate;
    }
  }
  ~SilentNameServer() { ::close(fd); }
  // The queries received so far.
  std::vector<std::string> queries() const {
    std::vector<std::string> received;
    char buffer[512];
    ssize_t got;
    while ((got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      received.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    return received;
  }
};

// In the child: gives it its own view of the name-service files (only the hosts file and the
// silent server, no name-service cache) and submits to kHost; exits 0 when the submission
// failed as it should.
[[noreturn]] void submit_in_private_namespace(const test::TempDir& dir) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    ::_exit(kNoNamespace);
  }
  std::vector<std::pair<std::string, std::string>> binds = {
      {dir.file("resolv.conf"), "/etc/resolv.conf"},
      {dir.file("nsswitch.conf"), "/etc/nsswitch.conf"}};
  struct stat cache_dir;
  if (::stat("/var/run/nscd", &cache_dir) == 0)
    binds.push_back({dir.mkdir("empty"), "/var/run/nscd"});
  for (const auto& [source, target] : binds) {
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(3);
  }
  test::ServiceRun service(dir);
  service.installation.test_host = kHost;
  ::_exit(service.exchange() ? 1 : 0);
}

TEST(Resolver, NameServerThatNeverAnswersEndsInTimeoutNotInTheResolversOwnWait) {
  SilentNameServer server;
  ASSERT_FALSE(server.address.empty()) << "no free 127.0.77.x:53: " << std::strerror(errno);
  test::TempDir dir;
  dir.write("resolv.conf",
            "nameserver " + server.address + "\noptions timeout:30 attempts:2\n");
  dir.write("nsswitch.conf", "hosts: files dns\n");

  const auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) submit_in_private_namespace(dir);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::slurp(dir.file("zorpcoterro.txt")), "ERROR DE CONEXION: Timeout\r\n");
  // Generous: the point is that it ends, not how fast (the resolver alone would take 60 s).
  EXPECT_LT(elapsed, std::chrono::seconds(20));
  // The name really was asked of the silent server, so the timeout is the lookup's.
  const std::vector<std::string> queries = server.queries();
  ASSERT_FALSE(queries.empty());
  EXPECT_NE(queries.front().find(kQueriedName), std::string::npos);
}

}  // namespace
}  // namespace zorpcot
