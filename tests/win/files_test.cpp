// Files on Windows: sharing as the line files need it, existence, deletion errors, names.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/file_rules.h"
#include "support/locked_file.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// delete_file and appendable both hand back the system's error code, with 0 for success, so the
// tests of both compare with this value.
constexpr int kSharingViolation = 32;  // ERROR_SHARING_VIOLATION

TEST(WindowsFiles, OnlyRegularFilesExist) {
  test::TempDir dir;
  EXPECT_TRUE(is_regular_file(dir.write("a.txt", "x")));
  EXPECT_FALSE(is_regular_file(dir.mkdir("folder")));
  EXPECT_FALSE(is_regular_file(dir.file("missing.txt")));
  // Windows resolves NUL to a device from any folder, so an existence check that merely tried to
  // open the name would take it for a file.
  EXPECT_FALSE(is_regular_file("NUL"));
}

TEST(WindowsFiles, AppendsShareTheFileACreatedFileIsHeldAlone) {
  test::TempDir dir;
  const std::string shared = dir.write("shared.txt", "a");
  File first = File::open_existing(shared);
  // Both handles are open at once. The second append must land after the first one's byte, giving
  // "abc"; writing at a position remembered from opening would give "ac".
  File second = File::open_existing(shared);
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_TRUE(first.append("b"));
  EXPECT_TRUE(second.append("c"));
  first.close();
  second.close();
  EXPECT_EQ(test::slurp(shared), "abc");

  // Unlike open_existing, create shares nothing: until close, a second open fails and deletion
  // reports 32. Afterwards deletion gives 0, and repeating it gives 2 because the name is gone.
  File held = File::create(dir.file("held.txt"));
  ASSERT_TRUE(held.valid());
  EXPECT_FALSE(File::open_existing(dir.file("held.txt")).valid());
  EXPECT_EQ(delete_file(dir.file("held.txt")), kSharingViolation);
  held.close();
  EXPECT_EQ(delete_file(dir.file("held.txt")), 0);
  EXPECT_EQ(delete_file(dir.file("held.txt")), 2);  // ERROR_FILE_NOT_FOUND
}

TEST(WindowsFiles, FileNamesRefuseWhatWindowsReserves) {
  struct Case {
    std::string text;
    bool fits;
  };
  // The last case passes its length, 4, because a string built from the literal alone would stop
  // at the NUL and hold just the permitted letters "nul".
  const Case cases[] = {
      {"TB_20111111112_0103_20230809_736001.TXT", true},
      {"plant 7-A_(b)", true},
      {"\xD1", true},  // 8-bit letters pass through
      {"a\\b", false},
      {"a/b", false},
      {"C:", false},
      {"<", false},
      {">", false},
      {"\"", false},
      {"|", false},
      {"?", false},
      {"*", false},
      {"tab\tin", false},
      {"\x1F", false},
      {std::string("nul\0", 4), false},
  };
  for (const Case& c : cases) EXPECT_EQ(fits_in_file_name(c.text), c.fits) << c.text;
}

TEST(WindowsFiles, CreateNewTakesAFreeNameOnlyForItsOwnerAlone) {
  test::TempDir dir;
  const std::string path = dir.file("TB_1.TXT");
  File created = File::create_new(path);
  ASSERT_TRUE(created.valid());
  EXPECT_TRUE(test::owner_only(path));
  EXPECT_FALSE(File::open_read(path).valid());  // held without sharing

  // The first handle is still open here. name_taken tells a name already in use, where another
  // name may work, from failures such as the missing folder below, where it would not.
  File again = File::create_new(path);
  EXPECT_FALSE(again.valid());
  EXPECT_TRUE(again.name_taken());
  File in_missing_folder = File::create_new(dir.file("missing\\TB_2.TXT"));
  EXPECT_FALSE(in_missing_folder.valid());
  EXPECT_FALSE(in_missing_folder.name_taken());
}

TEST(WindowsFiles, TheRequestCopyDoesNotKeepTheTemporaryFilesOwnerOnlyRights) {
  test::TempDir dir;
  const std::string path = dir.file("TB_1.TXT");
  File created = File::create_new(path);
  ASSERT_TRUE(created.append("01|20111111112\r\n"));
  // The copy needs this close first: create_new holds the file without sharing, so copy_file could
  // not open it for reading.
  created.close();
  const std::string copy = dir.file("cotpedido.txt");
  ASSERT_TRUE(copy_file(path, copy));
  EXPECT_EQ(test::slurp(copy), "01|20111111112\r\n");
  EXPECT_TRUE(test::owner_only(path));
  EXPECT_FALSE(test::owner_only(copy));
}

TEST(WindowsFiles, HeldAppendsLetOthersReadAppendRenameAndDelete) {
  test::TempDir dir;
  const std::string path = dir.file("zorpcot.csv");
  File held = File::open_append(path);
  ASSERT_TRUE(held.valid());
  EXPECT_TRUE(held.append_whole("first\r\n"));
  File other = File::open_append(path);
  EXPECT_TRUE(other.append_whole("other\r\n"));
  // "first" and "other" take 7 bytes each with their line ends, so this line must start at offset
  // 14, although this handle's own last write ended at 7.
  EXPECT_TRUE(held.append_whole("second\r\n"));
  EXPECT_EQ(test::slurp(path), "first\r\nother\r\nsecond\r\n");
  EXPECT_TRUE(held.is_named(path));

  // The rename and the deletion below happen while both handles are open, which Windows permits
  // when every open handle shares deletion. is_named must therefore look at which file the path
  // leads to now, not at the name used for opening.
  const std::string moved = dir.file("moved.csv");
  ASSERT_TRUE(MoveFileA(path.c_str(), moved.c_str()));
  EXPECT_FALSE(held.is_named(path));
  EXPECT_TRUE(held.is_named(moved));
  EXPECT_EQ(delete_file(moved), 0);
}

TEST(WindowsFiles, AppendableAndRoomForGiveTheSystemsErrorCode) {
  test::TempDir dir;
  const std::string missing = dir.file("zorpcot.csv");
  EXPECT_EQ(appendable(missing), 0);
  EXPECT_FALSE(is_regular_file(missing));                        // created for the test only
  EXPECT_EQ(appendable(dir.file("no folder\\zorpcot.csv")), 3);  // ERROR_PATH_NOT_FOUND
  EXPECT_EQ(appendable(dir.mkdir("folder")), 5);                 // ERROR_ACCESS_DENIED
  const std::string locked = dir.write("locked.csv", "x");
  // The lock lasts until the end of the test, so appendable meets a file that exists but cannot be
  // opened.
  test::LockedFile lock(locked);
  ASSERT_TRUE(lock.locked());
  EXPECT_EQ(appendable(locked), kSharingViolation);

  EXPECT_EQ(room_for(missing, 1000), 0);
  // The shift is done in 64 bits because 1 << 62 does not fit an int. It asks for 4 EiB, far more
  // than a drive has free.
  EXPECT_EQ(room_for(missing, std::uint64_t{1} << 62), 112);  // ERROR_DISK_FULL
}

TEST(WindowsFiles, ReadAtLeavesThePositionAlone) {
  test::TempDir dir;
  File file = File::open_read(dir.write("r.txt", "0123456789"));
  char buffer[4] = {};
  ASSERT_EQ(file.read(buffer, 2), 2u);
  // The first read leaves the position at 2. A positioned read on an ordinary Windows handle moves
  // the file pointer, so without restoring it the next read would start at 10 and find nothing
  // instead of "23".
  ASSERT_EQ(file.read_at(6, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  ASSERT_EQ(file.read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "23");
  EXPECT_EQ(file.size(), 10u);
}

TEST(WindowsFiles, ExecutableDirectoryEndsWithABackslash) {
  const std::string directory = executable_directory();
  // This has to stop the test on failure, since back() on an empty string is undefined.
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '\\');
  EXPECT_TRUE(is_regular_file(directory + "windows_unit_tests.exe"));
}

}  // namespace
}  // namespace zorpcot
