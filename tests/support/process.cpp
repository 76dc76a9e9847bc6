/*
 * Runs child programs with their output captured, and parses notice logs. run_process connects
 * pipes to the child, starts it, drains both pipes and only then collects its exit status. The log
 * readers work line by line on a file read whole: a missing file gives an empty list, and a
 * missing field or stamp gives "<absent>" instead of an error.
 */
#include "support/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace zorpcot::test {
namespace {

// Reads both pipes to their ends without letting either fill up.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  // Both are polled together because a child blocked on a full error pipe would never finish the
  // output pipe, and reading them in turn would hang.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a closed writing end may report only a hang-up, and the
      // read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(count));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe drops out while index 0 still
        // means output and 1 errors.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// The next JSON string value after the key, with \" \\ \n \r \t \uXXXX (< 0x800) decoded.
std::string json_field(const std::string& line, const std::string& key) {
  const std::string marker = "\"" + key + "\":\"";
  std::size_t i = line.find(marker);
  if (i == std::string::npos) return "<absent>";
  std::string value;
  for (i += marker.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      value += line[i];
      continue;
    }
    // Stepping over the backslash here keeps an escaped quote from ending the loop as the closing
    // one.
    const char escaped = line[++i];
    switch (escaped) {
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case 'u': {
        const unsigned code = std::stoul(line.substr(i + 1, 4), nullptr, 16);
        // Leaves i on the last hex digit; the loop's own increment moves past it.
        i += 4;
        if (code < 0x80) {
          value += static_cast<char>(code);
        } else {
          value += static_cast<char>(0xC0 | (code >> 6));
          value += static_cast<char>(0x80 | (code & 0x3F));
        }
        break;
      }
      default:
        value += escaped;
    }
  }
  return value;
}

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& working_dir,
                          const std::map<std::string, std::string>& environment,
                          ErrorStream error_stream) {
  int out_pipe[2];
  int err_pipe[2];
  // With O_CLOEXEC the child keeps only the copies made by dup2, which lack the flag. A stray
  // writing end in another child would delay the end of the pipe.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  if (error_stream == ErrorStream::closed) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  }
  if (error_stream != ErrorStream::captured) {
    // Nobody reads it: the pipe's reading end is gone before the program starts.
    ::close(err_pipe[0]);
    // Gives drain something to read that ends at once, so the same loop serves all three modes.
    err_pipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // This takes effect before the program is executed, so a relative program path is looked up from
  // working_dir.
  posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into argv_text, which must be complete by now: growing it later could move
  // the strings.
  for (auto& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : environment) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& text : env_text) envp.push_back(text.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The parent's writing ends must be closed before draining; while it held them, neither pipe
  // would reach its end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ProcessResult result;
  if (spawned != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    throw std::runtime_error("cannot start " + program);
  }
  // Comes before the wait, since a child stuck on a full pipe would never exit.
  drain(out_pipe[0], err_pipe[0], result.out, result.err);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peak_memory_kib = usage.ru_maxrss;
  return result;
}

void PrintTo(const LoggedNotice& notice, std::ostream* out) {
  *out << "{" << notice.kind << ", \"" << notice.title << "\", "
       << ::testing::PrintToString(notice.text) << "}";
}

std::vector<LoggedNotice> read_notice_log(const std::string& path) {
  std::vector<LoggedNotice> notices;
  if (!exists(path)) return notices;
  const std::string bytes = slurp(path);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a newline still counts.
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    if (!line.empty()) {
      notices.push_back(
          {json_field(line, "kind"), json_field(line, "title"), json_field(line, "text")});
    }
    start = end + 1;
  }
  return notices;
}

std::vector<NoticeStamp> read_notice_stamps(const std::string& path) {
  // Anchored at the line's end, so a similar text inside the notice does not match: a line ending
  // in ,"time":"12:00","pid":42} yields "12:00" and 42.
  static const std::regex stamp(",\"time\":\"([^\"]*)\",\"pid\":([0-9]+)\\}$");
  std::vector<NoticeStamp> stamps;
  std::istringstream lines(exists(path) ? slurp(path) : "");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, stamp)) {
      stamps.push_back({match[1], std::stol(match[2])});
    } else {
      // A line without a stamp still takes its place, so entry n belongs to line n.
      stamps.push_back({"<absent>", 0});
    }
  }
  return stamps;
}

}  // namespace zorpcot::test
