// Notices as the Windows message boxes they are when no other kind is chosen: the run waits
// on the desktop until the box is closed. Needs a display (scripts/wine-tests.sh starts Xvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/background_process.h"
#include "support/binary_run.h"
#include "support/process.h"

namespace zorpcot {
namespace {

// The X window ids whose title is exactly the title, waiting up to ten seconds for one.
std::string find_window(const test::BinaryRun& binary, const std::string& title) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto found =
        test::run_process("/usr/bin/xdotool", {"search", "--name", "^" + title + "$"},
                          binary.dir.path(), binary.environment);
    if (!found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

TEST(MessageBoxes, AWarningHoldsTheRunUntilItIsClosed) {
  test::BinaryRun binary;
  if (!binary.system.windows()) GTEST_SKIP() << "message boxes are the Windows build's notices";
  binary.environment.erase("ZORPCOT_NOTICES");
  std::vector<std::string> arguments = binary.system.leading_arguments();
  arguments.push_back("/?");  // the missing-jurisdiction warning
  test::BackgroundProcess zorpcot(binary.system.program(), arguments, binary.environment,
                                  binary.dir.path());

  const std::string window = find_window(binary, "ZORPCOT 4.0");
  ASSERT_FALSE(window.empty()) << zorpcot.errors();
  EXPECT_EQ(zorpcot.wait_for_exit(500), -1);  // still waiting for the user
  test::run_process("/usr/bin/xdotool", {"key", "--window", window, "Return"}, binary.dir.path(),
                    binary.environment);
  EXPECT_EQ(zorpcot.wait_for_exit(10000), 0);
}

}  // namespace
}  // namespace zorpcot
