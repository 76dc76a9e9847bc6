// A run that needs no window and no printer never loads the desktop module nor Qt. Its memory
// map is read at the last step of its receipt, while it starts the PDF viewer: in a private
// mount namespace /dev/null is a pipe, so the viewer's start (and the run, which waits for it
// to begin) holds until the test lets it go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/receipt_run.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;

// The processes named zorpcot whose parent is `parent`: the run's own copy on its way to start
// another program.
std::vector<int> zorpcot_children_of(int parent) {
  std::vector<int> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = " " + slurp(entry.path().string() + "/stat");
    const auto after_name = stat.rfind(") ");
    if (after_name == std::string::npos) continue;
    std::istringstream fields(stat.substr(after_name + 2));
    char state = 0;
    int ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent && stat.find(" (zorpcot) ") != std::string::npos) {
      children.push_back(std::stoi(name));
    }
  }
  return children;
}

TEST(QtFreeRun, ConsoleRunWritingAPdfMapsNoQtLibrary) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
  };
  const Case cases[] = {
      {"no display, notices unset", {{"ZORPCOT_NOTICES", ""}}},
      {"console notices under a display", {{"ZORPCOT_NOTICES", "console"}, {"DISPLAY", ":9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReceiptRun run;
    for (const auto& [name, value] : c.variables) run.environment[name] = value;
    const std::string gate = run.dir.file("gate");
    ASSERT_EQ(::mkfifo(gate.c_str(), 0644), 0);
    const std::string argument = run.argument("S,N,S,S," + run.out + "cot");
    test::BackgroundProcess process(
        "/usr/bin/unshare",
        {"--mount", "/bin/sh", "-c", "mount --bind \"$0\" /dev/null && exec \"$@\"", gate,
         ZORPCOT_BINARY, argument},
        run.environment, run.dir.mkdir("zorpcot"), run.dir.path());

    // The viewer's start: a child of the run that waits to open /dev/null.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (zorpcot_children_of(process.pid()).empty() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(zorpcot_children_of(process.pid()).empty()) << process.errors();
    ASSERT_TRUE(test::exists(run.out + "cot.pdf"));
    const std::string maps = slurp("/proc/" + std::to_string(process.pid()) + "/maps");
    EXPECT_NE(maps.find("/zorpcot\n"), std::string::npos);
    EXPECT_EQ(maps.find("libQt6"), std::string::npos);
    EXPECT_EQ(maps.find("zorpcot-desktop"), std::string::npos);

    // The gate opens once the viewer has reached it, which may be after it was started.
    int writer = -1;
    while ((writer = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0) << std::strerror(errno);
    EXPECT_EQ(process.wait_for_exit(), 0) << process.errors();
    ::close(writer);
    EXPECT_EQ(slurp(run.out + "cot.pdf").rfind("%PDF-1.3", 0), 0u);
  }
}

}  // namespace
}  // namespace zorpcot
