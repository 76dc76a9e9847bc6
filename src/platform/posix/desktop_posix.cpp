// The desktop services on POSIX systems: the XDG documents folder and xdg-open.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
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
#include "platform/posix/user_dirs.h"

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

// The XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, expanded; "" when it names none.
std::string documents_from_user_dirs_file(const Environment& environment, const std::string& home) {
  std::string config = environment.get("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  return posix::user_dirs_documents(read_whole_file(config + "/user-dirs.dirs"), home);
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
    std::string documents = posix::expand_home(environment_.get("XDG_DOCUMENTS_DIR"), home);
    if (documents.empty()) documents = documents_from_user_dirs_file(environment_, home);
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
    // The run ignores SIGPIPE; the viewer starts with the default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipe_only);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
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
