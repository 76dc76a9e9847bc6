// The desktop services on POSIX systems: the XDG documents folder and xdg-open.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/files.h"

extern char** environ;

namespace zorpcot {
namespace {

bool is_directory(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string home_folder(const Environment& environment) {
  std::string home = environment.get("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "";
}

// A user-dirs value: "$HOME" followed by nothing or "/...", or an absolute path; "" otherwise.
std::string expand_home(const std::string& value, const std::string& home) {
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
    return home + value.substr(5);
  }
  return !value.empty() && value[0] == '/' ? value : "";
}

// The double-quoted value after "XDG_DOCUMENTS_DIR=" with its backslash escapes undone.
std::string quoted_value(const std::string& text) {
  if (text.empty() || text[0] != '"') return "";
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return "";  // no closing quote
}

// The XDG_DOCUMENTS_DIR line of the user's user-dirs.dirs (the last one wins), expanded.
std::string user_dirs_documents(const Environment& environment, const std::string& home) {
  std::string config = environment.get("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  const std::string text = read_whole_file(config + "/user-dirs.dirs");
  static const std::string kKey = "XDG_DOCUMENTS_DIR=";
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.rfind(kKey, 0) != 0) continue;
    const std::string path = expand_home(quoted_value(line.substr(kKey.size())), home);
    if (!path.empty()) found = path;
  }
  return found;
}

// Waits for the child in the background so that it leaves no zombie, without holding the run.
void reap_in_background(pid_t child) {
  try {
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until this one-shot process ends.
  }
}

class PosixDesktop final : public Desktop {
 public:
  explicit PosixDesktop(const Environment& environment) : environment_(environment) {}

  std::string documents_folder() const override {
    const std::string home = home_folder(environment_);
    std::string documents = expand_home(environment_.get("XDG_DOCUMENTS_DIR"), home);
    if (documents.empty()) documents = user_dirs_documents(environment_, home);
    if (is_directory(documents)) return without_trailing_separators(documents);
    if (is_directory(home + "/Documents")) return without_trailing_separators(home) + "/Documents";
    return home.empty() ? "." : without_trailing_separators(home);
  }

  // xdg-open gets the path as its one argument, never through a shell, with its standard
  // streams on /dev/null so that a viewer left running holds no pipe of the caller's open.
  bool open_file(const std::string& path) override {
    // A relative path that begins with "-" would read as an option.
    std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    reap_in_background(child);
    return true;
  }

 private:
  const Environment& environment_;
};

}  // namespace

std::unique_ptr<Desktop> make_system_desktop(const Environment& environment) {
  return std::make_unique<PosixDesktop>(environment);
}

}  // namespace zorpcot
