// Notices as the Windows message boxes they are when no other kind is chosen: the run waits
// on the desktop until the box is closed. Needs a display (scripts/wine-tests.sh starts Xvfb).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/binary_run.h"
#include "support/virtual_display.h"

namespace zorpcot {
namespace {

TEST(MessageBoxes, AWarningHoldsTheRunUntilItIsClosed) {
  test::BinaryRun binary;
  if (!binary.system.windows()) GTEST_SKIP() << "message boxes are the Windows build's notices";
  binary.environment.erase("ZORPCOT_NOTICES");
  std::vector<std::string> arguments = binary.system.leading_arguments();
  arguments.push_back("/?");  // the missing-jurisdiction warning
  test::BackgroundProcess zorpcot(binary.system.program(), arguments, binary.environment,
                                  binary.dir.path());

  // Looked up over one held connection, and the key typed once the box has the focus: a
  // program per query could make Wine lose its display, and a key sent to a box not yet ready
  // for it is lost (see VirtualDisplay).
  const test::VirtualDisplay display(binary.environment.at("DISPLAY"));
  const auto boxes = display.wait_for_windows("^ZORPCOT 4\\.0$", 30000);
  ASSERT_FALSE(boxes.empty()) << zorpcot.errors();
  EXPECT_EQ(zorpcot.wait_for_exit(500), -1);  // still waiting for the user
  display.keys(boxes[0], {"Return"});
  EXPECT_EQ(zorpcot.wait_for_exit(30000), 0);
}

}  // namespace
}  // namespace zorpcot
