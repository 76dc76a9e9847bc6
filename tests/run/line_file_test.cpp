/*
 * Checks the writing of lines by path and by open handle, and the counting of list elements.
 * Writes by path give true even when nothing reaches the disk, so the tests compare the file
 * itself, byte for byte, CRLF line ends included.
 */
#include "run/line_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

TEST(WriteFile, ByNameCreatesAppendsAndKeepsBytes) {
  TempDir dir;
  const std::string path = dir.file("zorpcoterro.txt");
  EXPECT_TRUE(WRITEFILE(path, "first"));
  EXPECT_TRUE(WRITEFILE(path, std::string("caf\xE9 \x01|\r\nx", 10)));
  // The absent element ends the list, so "never" is not written: 7 + 12 + 3 + 3 = 25 bytes in all.
  EXPECT_TRUE(WRITEFILE(path, TextList{"a", "b", std::nullopt, "never"}));
  EXPECT_EQ(slurp(path), std::string("first\r\ncaf\xE9 \x01|\r\nx\r\na\r\nb\r\n", 25));
}

TEST(WriteFile, LinesThatCannotBeWrittenAreLostSilently) {
  TempDir dir;
  EXPECT_TRUE(WRITEFILE(dir.file("missing/zorpcot.csv"), "lost"));
  EXPECT_FALSE(test::exists(dir.file("missing/zorpcot.csv")));

  const std::string folder = dir.mkdir("zorpcot.csv");  // a directory in the file's place
  EXPECT_TRUE(WRITEFILE(folder, "lost"));

  const std::string locked = dir.write("locked.txt", "kept\r\n");
  ASSERT_EQ(std::system(("chattr +i '" + locked + "'").c_str()), 0);
  EXPECT_TRUE(WRITEFILE(locked, "lost"));
  // An immutable file cannot be deleted, even by root, so the attribute must come off before the
  // folder can be removed.
  std::system(("chattr -i '" + locked + "'").c_str());
  EXPECT_EQ(slurp(locked), "kept\r\n");
}

TEST(WriteFile, ByHandleAppendsToTheCreatedFile) {
  TempDir dir;
  const std::string path = dir.write("request.txt", "old contents\r\n");
  // Creating the file drops its old contents; the writes below then append.
  File file = create_line_file(path);
  ASSERT_TRUE(file.valid());
  WRITEFILE(file, "01|20111111112");
  WRITEFILE(file, TextList{"04|1"});
  file.close();
  EXPECT_EQ(slurp(path), "01|20111111112\r\n04|1\r\n");

  File invalid = create_line_file(dir.file("missing/request.txt"));
  EXPECT_FALSE(invalid.valid());
  EXPECT_TRUE(WRITEFILE(invalid, "lost"));
}

TEST(Aleng, CountsUpToTheFirstAbsentElement) {
  EXPECT_EQ(ALENG({}), 0u);
  EXPECT_EQ(ALENG({"a", "b"}), 2u);
  EXPECT_EQ(ALENG({"a", "b", std::nullopt, "d"}), 2u);
  EXPECT_EQ(ALENG({std::nullopt, "b"}), 0u);
}

}  // namespace
}  // namespace zorpcot
