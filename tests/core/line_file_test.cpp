/*
 * Appends lines to real files in a temporary directory and compares the bytes found there
 * afterwards. Three ways of writing are covered: by path, through a File that is already open, and
 * through a HeldLineFile that gets the path with each call. In all three a line ends in CR LF, and
 * a line that cannot be written is dropped without stopping the caller.
 */
#include "core/line_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/file_rules.h"
#include "support/locked_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

TEST(AppendLine, ByNameCreatesAppendsAndKeepsBytes) {
  TempDir dir;
  const std::string path = dir.file("zorpcoterro.txt");
  append_line(path, "first");
  // The length is given because the line holds control bytes: 10 counts its inner CR and LF too,
  // which must come through unchanged.
  append_line(path, std::string("caf\xE9 \x01|\r\nx", 10));
  append_line(path, "a");
  // 5 + 2, 10 + 2 and 1 + 2 bytes make the 22.
  EXPECT_EQ(slurp(path), std::string("first\r\ncaf\xE9 \x01|\r\nx\r\na\r\n", 22));
}

TEST(AppendLine, LinesThatCannotBeWrittenAreLostSilently) {
  TempDir dir;
  append_line(dir.file("missing/zorpcot.csv"), "lost");
  EXPECT_FALSE(test::exists(dir.file("missing/zorpcot.csv")));

  const std::string folder = dir.mkdir("zorpcot.csv");  // a directory in the file's place
  append_line(folder, "lost");

  const std::string locked = dir.write("locked.txt", "kept\r\n");
  test::LockedFile lock(locked);
  ASSERT_TRUE(lock.locked());
  append_line(locked, "lost");
  // Unlock before reading, since the lock could keep slurp out as well.
  lock.unlock();
  EXPECT_EQ(slurp(locked), "kept\r\n");
}

TEST(AppendLine, ByHandleAppendsToTheCreatedFile) {
  TempDir dir;
  const std::string path = dir.write("request.txt", "old contents\r\n");
  // Creating empties a file that is already there, so the old contents must not show up below.
  File file = create_line_file(path);
  ASSERT_TRUE(file.valid());
  append_line(file, "01|20111111112");
  append_line(file, "04|1");
  file.close();
  EXPECT_EQ(slurp(path), "01|20111111112\r\n04|1\r\n");

  File invalid = create_line_file(dir.file("missing/request.txt"));
  EXPECT_FALSE(invalid.valid());
  append_line(invalid, "lost");
}

TEST(HeldLineFile, AppendsEachLineAtTheEndAndFollowsTheName) {
  TempDir dir;
  const std::string long_name = dir.write("zorpcoterro.txt", "earlier\r\n");
  const std::string short_name = dir.file("zpcoterr.txt");
  HeldLineFile held;
  held.append(long_name, "first");
  append_line(long_name, "by name meanwhile");  // another writer: the next line goes after it
  held.append(long_name, "second");
  held.append(short_name, "third");
  EXPECT_EQ(slurp(long_name), "earlier\r\nfirst\r\nby name meanwhile\r\nsecond\r\n");
  EXPECT_EQ(slurp(short_name), "third\r\n");

  held.append(dir.file("missing/zorpcot.csv"), "lost");
  // A failed append leaves the object usable, and going back to an earlier name appends to that
  // file instead of emptying it.
  held.append(short_name, "fourth");
  EXPECT_EQ(slurp(short_name), "third\r\nfourth\r\n");
}

TEST(HeldLineFile, AFileDeletedMeanwhileIsMadeAnew) {
  if (!test::deleted_names_free_at_once()) {
    GTEST_SKIP() << "Wine keeps a deleted file's name until its last handle closes";
  }
  TempDir dir;
  const std::string path = dir.file("zorpcoterro.txt");
  HeldLineFile held;
  held.append(path, "first");
  std::filesystem::remove(path);  // deleted by someone else: the next line makes it anew
  held.append(path, "second");
  EXPECT_EQ(slurp(path), "second\r\n");
}

}  // namespace
}  // namespace zorpcot
