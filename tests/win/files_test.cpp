// Files on Windows: sharing as the line files need it, existence, deletion errors.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

constexpr int kSharingViolation = 32;  // ERROR_SHARING_VIOLATION

TEST(WindowsFiles, OnlyRegularFilesExist) {
  test::TempDir dir;
  EXPECT_TRUE(is_regular_file(dir.write("a.txt", "x")));
  EXPECT_FALSE(is_regular_file(dir.mkdir("folder")));
  EXPECT_FALSE(is_regular_file(dir.file("missing.txt")));
  EXPECT_FALSE(is_regular_file("NUL"));
}

TEST(WindowsFiles, AppendsShareTheFileACreatedFileIsHeldAlone) {
  test::TempDir dir;
  const std::string shared = dir.write("shared.txt", "a");
  File first = File::open_existing(shared);
  File second = File::open_existing(shared);
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_TRUE(first.append("b"));
  EXPECT_TRUE(second.append("c"));
  first.close();
  second.close();
  EXPECT_EQ(test::slurp(shared), "abc");

  File held = File::create(dir.file("held.txt"));
  ASSERT_TRUE(held.valid());
  EXPECT_FALSE(File::open_existing(dir.file("held.txt")).valid());
  EXPECT_EQ(delete_file(dir.file("held.txt")), kSharingViolation);
  held.close();
  EXPECT_EQ(delete_file(dir.file("held.txt")), 0);
  EXPECT_EQ(delete_file(dir.file("held.txt")), 2);  // ERROR_FILE_NOT_FOUND
}

TEST(WindowsFiles, ReadAtLeavesThePositionAlone) {
  test::TempDir dir;
  File file = File::open_read(dir.write("r.txt", "0123456789"));
  char buffer[4] = {};
  ASSERT_EQ(file.read(buffer, 2), 2u);
  ASSERT_EQ(file.read_at(6, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  ASSERT_EQ(file.read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "23");
  EXPECT_EQ(file.size(), 10u);
}

TEST(WindowsFiles, ExecutableDirectoryEndsWithABackslash) {
  const std::string directory = executable_directory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '\\');
  EXPECT_TRUE(is_regular_file(directory + "windows_unit_tests.exe"));
}

}  // namespace
}  // namespace zorpcot
