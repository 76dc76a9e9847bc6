/*
 * Checks two desktop services: finding the documents folder and opening a file with xdg-open. The
 * folder tests build a home folder in a temporary directory and pass its variables in a map, so
 * the settings of the user running them play no part. The opener tests change the real PATH of the
 * process, either to put a recording script first or to leave nothing to find, and put it back
 * afterwards. Opening returns before the script has finished, so its record and the end of the
 * child are polled for.
 */
#include "platform/desktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/environment.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

TEST(DocumentsFolder, XdgDocumentsDirectoryElseHomeDocumentsElseHome) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;              // created under the home folder
    std::map<std::string, std::string> files;      // written under the home folder
    std::map<std::string, std::string> variables;  // a leading "~" stands for the home folder
    std::string expected;                          // relative to the home folder
  };
  // The order tried is the variable, then user-dirs.dirs, then Documents, then the home folder
  // itself, and a candidate that is missing, relative or not a folder is passed over. "$HOME" is
  // left for the tested code to expand. The second case also expects a lower-case variable name to
  // be found and the final slash to be dropped.
  const Case cases[] = {
      {"variable", {"Docs"}, {}, {{"XDG_DOCUMENTS_DIR", "$HOME/Docs"}}, "/Docs"},
      {"variable, absolute", {"Docs"}, {}, {{"xdg_documents_dir", "~/Docs/"}}, "/Docs"},
      {"user-dirs.dirs",
       {"Mis Documentos", "Documents"},
       {{".config/user-dirs.dirs",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Mis Documentos\"\n"}},
       {},
       "/Mis Documentos"},
      {"user-dirs.dirs under XDG_CONFIG_HOME, the last line wins, escapes undone",
       {"a\"b", "old"},
       {{"conf/user-dirs.dirs",
         "XDG_DOCUMENTS_DIR=\"$HOME/old\"\n  XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\"\n"}},
       {{"XDG_CONFIG_HOME", "~/conf"}},
       "/a\"b"},
      {"user-dirs.dirs naming the home folder itself",
       {"Documents"},
       {{".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n"}},
       {},
       ""},
      {"a relative entry is not valid",
       {"Docs", "Documents"},
       {{".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Docs\"\n"}},
       {},
       "/Documents"},
      {"configured folder missing",
       {"Documents"},
       {},
       {{"XDG_DOCUMENTS_DIR", "$HOME/gone"}},
       "/Documents"},
      {"Documents is a file", {}, {{"Documents", "not a folder"}}, {}, ""},
      {"nothing configured", {}, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string home = dir.mkdir("home");
    for (const std::string& folder : c.folders) dir.mkdir("home/" + folder);
    for (const auto& [name, content] : c.files) dir.write("home/" + name, content);
    std::map<std::string, std::string> variables{{"HOME", home}};
    // Taken by value because the loop rewrites value, and the cases are const. rfind with position
    // 0 can match only at the start, so a "~" further on is left as it is.
    for (auto [name, value] : c.variables) {
      if (value.rfind("~", 0) == 0) value = home + value.substr(1);
      variables[name] = value;
    }
    const MapEnvironment environment(variables);
    EXPECT_EQ(make_system_desktop(environment)->documents_folder(), home + c.expected);
  }
}

// Puts a fake xdg-open first on PATH for as long as it lives; the fake writes its arguments,
// each ended by a NUL byte, into the record file.
class FakeOpener {
 public:
  explicit FakeOpener(const TempDir& dir) : record_(dir.file("argv.record")) {
    // The script writes to a ".part" file and then renames it. The record thus appears under its
    // final name only when complete, and arguments() can take its existence as the sign that it is
    // ready to read. Ending each argument with NUL keeps spaces and line breaks inside an argument
    // apart from the boundaries between arguments.
    const std::string script = dir.write(
        "bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record_ +
                            ".part'\nmv '" + record_ + ".part' '" + record_ + "'\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // from getenv.
    old_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (dir.file("bin") + ":" + old_path_).c_str(), 1);
  }
  ~FakeOpener() { ::setenv("PATH", old_path_.c_str(), 1); }

  // The arguments the fake was started with; waits for its record (a bounded wait, so a
  // missing start fails the test instead of hanging it).
  std::vector<std::string> arguments() const {
    // At most 1000 waits of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !test::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string bytes = slurp(record_);
    if (bytes == "<missing>") return {"<not started>"};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
      arguments.push_back(bytes.substr(start, end - start));
    }
    return arguments;
  }

 private:
  std::string record_;
  std::string old_path_;
};

// The children of this process that have not been waited for, zombies included.
std::string unreaped_children() {
  std::ostringstream children;
  // The kernel lists children by the thread that started them, hence the thread id in the path.
  // When the list is empty, inserting the buffer sets failbit on the stream, but str() still
  // returns the empty string that the caller waits for.
  children << std::ifstream("/proc/self/task/" + std::to_string(::gettid()) + "/children").rdbuf();
  return children.str();
}

TEST(Opener, StartsXdgOpenWithThePathAsOneArgumentNeverThroughAShell) {
  TempDir dir;
  FakeOpener opener(dir);
  const std::string injected = dir.file("injected");
  // If a shell read this path, the $( ), the backticks or the semicolon would create the injected
  // file, and the spaces would split it into several arguments. The file is looked for only after
  // arguments() has returned, when the opener has had its chance to run.
  const std::string path = dir.path() + "/my docs/it's \"cot\" $(touch " + injected + ") `touch " +
                           injected + "`; touch " + injected + " & * | > <.pdf";
  const MapEnvironment environment({});
  EXPECT_TRUE(make_system_desktop(environment)->open_file(path));
  EXPECT_EQ(opener.arguments(), std::vector<std::string>{path});
  EXPECT_FALSE(test::exists(injected));

  // The opener is waited for in the background: no zombie is left behind.
  std::string children = unreaped_children();
  for (int i = 0; i < 1000 && !children.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = unreaped_children();
  }
  EXPECT_EQ(children, "");
}

TEST(Opener, ARelativePathBeginningWithADashIsNotTakenForAnOption) {
  TempDir dir;
  FakeOpener opener(dir);
  const MapEnvironment environment({});
  EXPECT_TRUE(make_system_desktop(environment)->open_file("-salida/cot.pdf"));
  // The "./" names the same file but keeps the dash from being the first character, where xdg-open
  // would look for an option.
  EXPECT_EQ(opener.arguments(), std::vector<std::string>{"./-salida/cot.pdf"});
}

TEST(Opener, FailsWhenXdgOpenCannotBeStarted) {
  TempDir dir;
  const char* path = std::getenv("PATH");
  const std::string old_path = path != nullptr ? path : "";
  ::setenv("PATH", dir.mkdir("empty").c_str(), 1);
  const MapEnvironment environment({});
  // PATH holds one empty folder during this call, so the search for xdg-open finds nothing. The
  // result is kept and checked once PATH is back.
  const bool started = make_system_desktop(environment)->open_file(dir.file("cot.pdf"));
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_FALSE(started);
}

}  // namespace
}  // namespace zorpcot
