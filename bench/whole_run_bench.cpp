// Whole runs of the zorpcot binary, timed side by side with baselines in interleaved rounds
// (medians printed): a small batch against cot-sandbox vs curl's bare post of the same form and
// /bin/true; 99 shipments x 1,000,000 items against a loopback server that drains the upload
// vs curl posting the same request file to that server and vs cat of the inputs, with the
// peak RSS per input byte, and vs the floor: the steps the run must take, in their order, done by
// standard tools on the same files (cat of the inputs, dd writing a file the request's size, cp
// of it, curl posting it), whole and for the local part before the upload begins; a 100 MB
// answer of 1,000,000 accepted shipments vs curl receiving it.
// Prints one "row" line per ratio for scripts/bench.sh's table. Loopback only.
//
// Usage: whole_run_bench ZORPCOT COT_SANDBOX EXAMPLES_DIR [rounds [parts]]
//   rounds: of the large runs (default 5; the small batch runs 40 times as many);
//   parts: any of "small", "large", "answer", comma-separated (default all three).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "batch_files.h"

extern char** environ;

namespace zorpcot::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServicePath = "/TransporteBienes/SeguridadCliente/presentarRemitos.do";
constexpr const char* kCuit = "20111111112";
constexpr const char* kPassword = "123456";

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "whole_run_bench: %s\n", message.c_str());
  std::exit(1);
}

using Clock = std::chrono::steady_clock;

// A command, its working directory and extra environment; output goes to /dev/null.
struct Command {
  std::vector<std::string> argv;
  std::string cwd = ".";
  std::vector<std::string> env = {};
  // When set: the seconds from the command's start to a moment of its run seen from outside.
  std::function<double(Clock::time_point started)> part = {};
};

struct Measure {
  double seconds = 0;      // wall clock
  double cpu_seconds = 0;  // user and system time of the process
  double part_seconds = 0;  // Command::part's, when it has one
  long peak_rss_kib = 0;
};

Measure run(const Command& command) {
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (const std::string& e : command.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    fail("cannot start " + command.argv[0]);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) fail("wait4");
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (command.part) m.part_seconds = command.part(start);
  m.peak_rss_kib = usage.ru_maxrss;
  m.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(command.argv[0] + " failed");
  return m;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the commands round after round, their order rotated each round; the median wall and
// CPU seconds and the largest peak RSS of each.
std::vector<Measure> compare(const std::vector<Command>& commands, int rounds) {
  std::vector<std::vector<double>> times(commands.size()), cpu_times(commands.size()),
      part_times(commands.size());
  std::vector<Measure> result(commands.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
      const std::size_t c = (k + static_cast<std::size_t>(r)) % commands.size();
      const Measure m = run(commands[c]);
      times[c].push_back(m.seconds);
      cpu_times[c].push_back(m.cpu_seconds);
      part_times[c].push_back(m.part_seconds);
      result[c].peak_rss_kib = std::max(result[c].peak_rss_kib, m.peak_rss_kib);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    result[c].seconds = median(times[c]);
    result[c].cpu_seconds = median(cpu_times[c]);
    result[c].part_seconds = median(part_times[c]);
  }
  return result;
}

// "12.3 ms (cpu 4.5 ms)"
std::string times_of(const Measure& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f ms (cpu %.2f ms)", m.seconds * 1e3, m.cpu_seconds * 1e3);
  return text;
}

void row(const std::string& name, double ratio, const std::string& target) {
  std::printf("row\t%s\t%.2f\t%s\n", name.c_str(), ratio, target.c_str());
}

// A loopback HTTP server on its own thread: reads each request's head and drains its
// Content-Length body, then sends the fixed reply (its head, then its body) and closes.
class DrainingServer {
 public:
  explicit DrainingServer(std::string head, std::string body = {})
      : reply_{std::move(head), std::move(body)} {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
      fail("cannot listen on loopback");
    }
    port_ = ntohs(where.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~DrainingServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  // When the last connection was accepted.
  Clock::time_point last_accepted() const { return Clock::time_point(Clock::duration(accepted_)); }

 private:
  void serve() {
    std::vector<char> buffer(1 << 18);
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      accepted_ = Clock::now().time_since_epoch().count();
      std::string head;
      std::size_t body_seen = 0;
      ssize_t got = 0;
      while (head.find("\r\n\r\n") == std::string::npos &&
             (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) {
        head.append(buffer.data(), static_cast<std::size_t>(got));
      }
      const std::size_t end = head.find("\r\n\r\n");
      std::size_t length = 0;
      if (end != std::string::npos) {
        body_seen = head.size() - end - 4;
        std::string lower = head.substr(0, end);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("content-length:");
        if (at != std::string::npos) length = std::strtoull(lower.c_str() + at + 15, nullptr, 10);
      }
      while (body_seen < length && (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) {
        body_seen += static_cast<std::size_t>(got);
      }
      for (const std::string& part : reply_) {
        for (std::size_t sent = 0; sent < part.size();) {
          const ssize_t n = ::send(fd, part.data() + sent, part.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::shutdown(fd, SHUT_WR);
      while (::recv(fd, buffer.data(), buffer.size(), 0) > 0) {
      }
      ::close(fd);
    }
  }

  std::string reply_[2];
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<Clock::rep> accepted_{0};
  std::thread thread_;
};

std::string http_head(std::size_t body_length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
         std::to_string(body_length) + "\r\nConnection: close\r\n\r\n";
}

std::string http_reply(const std::string& body) { return http_head(body.size()) + body; }

// cot-sandbox on a free loopback port, stopped (by its process id) when this goes.
class Sandbox {
 public:
  Sandbox(const std::string& binary, const fs::path& folder) {
    const std::string port_file = (folder / "sandbox.port").string();
    std::vector<std::string> args = {binary, "--port", "0", "--port-file", port_file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    std::string password = std::string("COT_SANDBOX_PASSWORD=") + kPassword;
    envp.push_back(password.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
      fail("cannot start cot-sandbox");
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream in(port_file);
      in >> port_;
    }
    if (port_ == 0) fail("cot-sandbox did not start");
  }
  ~Sandbox() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

// A run folder: in/ with the two input files, out/, tmp/ and the settings file for the port.
struct RunFolder {
  fs::path root;
  Command zorpcot;

  RunFolder(const fs::path& where, const std::string& binary, int port) : root(where) {
    fs::create_directories(root / "in");
    fs::create_directories(root / "out");
    fs::create_directories(root / "tmp");
    std::ofstream conf(root / "zorpcot.conf");
    conf << "[installation]\ncompany_cuit = " << kCuit << "\norigin_cuit = 30000000000\n"
         << "default_password = " << kPassword << "\ntest_host = 127.0.0.1:" << port
         << "\nproduction_host = 127.0.0.1:" << port
         << "\n"
         // The answer row's 114 MB answer must fit the installation's reply limit.
         << "max_reply_mib = 256\n";
    zorpcot = Command{{binary, "0,B,,,S,in,out,N,N,N,N,cot"},
                      root.string(),
                      {"ZORPCOT_CONFIG=" + (root / "zorpcot.conf").string(),
                       "ZORPCOT_NOTICES=console", "TMPDIR=" + (root / "tmp").string()}};
  }
  fs::path in(const char* name) const { return root / "in" / name; }
  // The request copy of the last run, under the name the run gave the temporary file.
  fs::path request_for_curl() const {
    const fs::path copy = root / "tmp" / "TB_request_for_curl.TXT";
    fs::copy_file(root / "out" / "cotpedido.txt", copy, fs::copy_options::overwrite_existing);
    return copy;
  }
};

Command curl_post(const fs::path& request, int port) {
  return Command{{"/usr/bin/curl", "-s", "-S", "-o", "/dev/null", "-H", "Expect:", "-F",
                  std::string("user=") + kCuit, "-F", std::string("password=") + kPassword, "-F",
                  "file=@" + request.string() + ";type=text/plain",
                  "http://127.0.0.1:" + std::to_string(port) + kServicePath}};
}

double mb(double bytes) { return bytes / 1e6; }

void small_batch(const std::string& zorpcot, const std::string& sandbox_binary,
                 const fs::path& examples, const fs::path& folder, int rounds) {
  Sandbox sandbox(sandbox_binary, folder);
  RunFolder small(folder / "small", zorpcot, sandbox.port());
  for (const char* name : {"zorpcotcabe.csv", "zorpcotarti.csv"}) {
    fs::copy_file(examples / name, small.in(name));
  }
  run(small.zorpcot);
  const Command curl = curl_post(small.request_for_curl(), sandbox.port());
  const Command bin_true{{"/bin/true"}};
  const Command version{{zorpcot, "--version"}};
  const std::vector<Measure> m = compare({small.zorpcot, curl, bin_true, version}, rounds);
  std::printf("small batch (3 shipments), median of %d: zorpcot %s; curl %s; /bin/true %s\n",
              rounds, times_of(m[0]).c_str(), times_of(m[1]).c_str(), times_of(m[2]).c_str());
  row("small batch: whole run / curl's bare post", m[0].seconds / m[1].seconds, "<= 0.30");
  row("small batch: CPU time / curl's CPU time", m[0].cpu_seconds / m[1].cpu_seconds, "");
  row("small batch: whole run / /bin/true", m[0].seconds / m[2].seconds, "");
  row("zorpcot --version / /bin/true", m[3].seconds / m[2].seconds, "<= 1.5");
}

void large_batch(const std::string& zorpcot, const fs::path& folder, int rounds) {
  DrainingServer server(http_reply(accepting_answer(1)));
  RunFolder large(folder / "large", zorpcot, server.port());
  const std::size_t input_bytes = write_batch(large.in("zorpcotcabe.csv").string(),
                                              large.in("zorpcotarti.csv").string(), 99, 1000000);
  if (input_bytes == 0) fail("cannot write the large batch");
  // The run's local part ends when the server accepts its upload's connection.
  large.zorpcot.part = [&server](Clock::time_point started) {
    return std::chrono::duration<double>(server.last_accepted() - started).count();
  };
  run(large.zorpcot);
  const fs::path request = large.request_for_curl();
  const Command curl = curl_post(request, server.port());
  const Command cat{{"/bin/cat", "in/zorpcotcabe.csv", "in/zorpcotarti.csv"}, large.root.string()};
  // The request's bytes are in the page cache (curl reads them each round): dd writes a file of
  // their size from them, cp copies that file, as the run writes its request file and its copy.
  const Command write{{"/bin/dd", "if=" + request.string(), "of=tmp/floor-request", "bs=1M",
                       "status=none"},
                      large.root.string()};
  const Command copy{{"/bin/cp", "tmp/floor-request", "tmp/floor-copy"}, large.root.string()};
  const std::vector<Measure> m = compare({large.zorpcot, curl, cat, write, copy}, rounds);
  const double input = static_cast<double>(input_bytes);
  const double rss = static_cast<double>(m[0].peak_rss_kib) * 1024;
  std::printf(
      "large batch (99 x 1,000,000 items, %.1f MB input, %.1f MB request), median of %d: "
      "zorpcot %s, peak RSS %.1f MB; curl %s; cat %s\n",
      mb(input), mb(static_cast<double>(fs::file_size(request))), rounds, times_of(m[0]).c_str(),
      mb(rss), times_of(m[1]).c_str(), times_of(m[2]).c_str());
  row("large batch: whole run / curl posting the request file", m[0].seconds / m[1].seconds,
      "<= 1.5");
  row("large batch: own work (run - curl) / cat of the inputs",
      (m[0].seconds - m[1].seconds) / m[2].seconds, "<= 4");
  row("large batch: CPU time / curl's CPU time", m[0].cpu_seconds / m[1].cpu_seconds, "");
  const double floor_local = m[2].seconds + m[3].seconds + m[4].seconds;
  std::printf("floor: cat %s; dd %s; cp %s; curl %s; the run's local part %.2f ms\n",
              times_of(m[2]).c_str(), times_of(m[3]).c_str(), times_of(m[4]).c_str(),
              times_of(m[1]).c_str(), m[0].part_seconds * 1e3);
  row("large batch: whole run / floor (cat + dd + cp + curl)",
      m[0].seconds / (floor_local + m[1].seconds), "<= 1.3");
  row("large batch: local part (until the upload) / floor's (cat + dd + cp)",
      m[0].part_seconds / floor_local, "<= 2");
  char target[64];
  std::snprintf(target, sizeof target, "<= %.2f (0.25 + 16 MB / input)", 0.25 + 16e6 / input);
  row("large batch: peak RSS / input bytes", rss / input, target);
}

void large_answer(const std::string& zorpcot, const fs::path& examples, const fs::path& folder,
                  int rounds) {
  // The answer is served as it was made, never beside a copy: a spawned run's peak RSS counts
  // from the bench's own peak (the spawn shares the bench's memory until exec), which must
  // stay below the run's.
  std::string answer = accepting_answer(1000000);
  const double size = static_cast<double>(answer.size());
  DrainingServer server(http_head(answer.size()), std::move(answer));
  RunFolder run_folder(folder / "answer", zorpcot, server.port());
  for (const char* name : {"zorpcotcabe.csv", "zorpcotarti.csv"}) {
    fs::copy_file(examples / name, run_folder.in(name));
  }
  run(run_folder.zorpcot);
  const Command curl = curl_post(run_folder.request_for_curl(), server.port());
  const std::vector<Measure> m = compare({run_folder.zorpcot, curl}, rounds);
  const double rss = static_cast<double>(m[0].peak_rss_kib) * 1024;
  std::printf(
      "answer of 1,000,000 accepted shipments (%.1f MB), median of %d: zorpcot %s, peak RSS "
      "%.1f MB; curl %s\n",
      mb(size), rounds, times_of(m[0]).c_str(), mb(rss), times_of(m[1]).c_str());
  row("100 MB answer: peak RSS / answer bytes", rss / size, "<= 2");
  row("100 MB answer: whole run / curl receiving it", m[0].seconds / m[1].seconds, "");
}

}  // namespace
}  // namespace zorpcot::bench

int main(int argc, char** argv) {
  using namespace zorpcot::bench;
  if (argc < 4) fail("usage: whole_run_bench ZORPCOT COT_SANDBOX EXAMPLES_DIR [rounds [parts]]");
  const std::string zorpcot = fs::absolute(argv[1]).string();
  const std::string sandbox = fs::absolute(argv[2]).string();
  const fs::path examples = fs::absolute(argv[3]);
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  const std::string parts = argc > 5 ? argv[5] : "small,large,answer";
  const auto wanted = [&parts](const char* part) { return parts.find(part) != std::string::npos; };
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/whole_run_bench.XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) fail("cannot make a temporary folder");
  if (wanted("small")) small_batch(zorpcot, sandbox, examples, folder, rounds * 40);
  if (wanted("large")) large_batch(zorpcot, folder, rounds);
  if (wanted("answer")) large_answer(zorpcot, examples, folder, rounds);
  fs::remove_all(folder);
  return 0;
}
