/*
 * Checks that an empty environment still yields the fixed settings path under /etc.
 */
#include "platform/system_paths.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zorpcot {
namespace {

TEST(SystemPaths, SettingsFileUnderEtc) {
  EXPECT_EQ(system_settings_file(MapEnvironment({})), "/etc/zorpcot/zorpcot.conf");
}

}  // namespace
}  // namespace zorpcot
