/*
 * Checks that copying a file gives the same bytes, leaves the source intact, gives the copy
 * ordinary rights and removes a copy that could not be finished. Each test works on real files,
 * and two of them go beyond the temporary folder, to /dev/shm and to a small tmpfs, for conditions
 * a single ordinary folder cannot offer.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/private_mounts.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

TEST(CopyFile, CopiesAndReplacesAnyFileOfThatName) {
  struct Case {
    const char* what;
    bool earlier_copy;       // a file of the copy's name exists
    bool earlier_is_linked;  // and it is already a name of the source
  };
  for (const Case c : {Case{"no copy yet", false, false}, Case{"an older copy", true, false},
                       Case{"the copy already a name of the source", true, true}}) {
    TempDir dir;
    const std::string source = dir.write("tmp/TB_1.TXT", "01|20111111112\r\n04|1\r\n");
    const std::string copy = dir.file("out/cotpedido.txt");
    dir.mkdir("out");
    // With a hard link both names are one file, so a copy that simply truncated its target would
    // empty the source as well.
    if (c.earlier_is_linked) {
      ASSERT_EQ(::link(source.c_str(), copy.c_str()), 0);
    } else if (c.earlier_copy) {
      // Longer than the new content, so bytes left over from the old copy would show.
      dir.write("out/cotpedido.txt", "an older and longer request copy\r\n");
    }
    EXPECT_TRUE(copy_file(source, copy)) << c.what;
    EXPECT_EQ(slurp(copy), "01|20111111112\r\n04|1\r\n") << c.what;
    EXPECT_EQ(slurp(source), "01|20111111112\r\n04|1\r\n") << c.what;
  }
}

TEST(CopyFile, TheCopyOfAnOwnerOnlyFileHasTheRightsOfAnyNewFile) {
  // A fixed mask makes the expected rights exact: 0666 without 022 is 0644, whatever mask the
  // tests were started with.
  const mode_t mask = ::umask(022);
  // The same file system, and /dev/shm: a tmpfs of its own.
  for (const bool same_file_system : {true, false}) {
    TempDir dir;
    const std::string source = dir.file("TB_1.TXT");
    File request = File::create_new(source);
    ASSERT_TRUE(request.append("01|20111111112\r\n"));
    request.close();
    const std::string copy = same_file_system
                                 ? dir.file("cotpedido.txt")
                                 : "/dev/shm/zorpcot-copy-" + std::to_string(::getpid());
    ASSERT_TRUE(copy_file(source, copy));
    EXPECT_EQ(slurp(copy), "01|20111111112\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // A copy made as a link to the source, or with its mode carried over, would have the
    // owner-only rights here.
    EXPECT_EQ(info.st_mode & 0777, 0644U) << same_file_system;
    ::unlink(copy.c_str());
  }
  ::umask(mask);
}

TEST(CopyFile, FailsWithoutSourceOrFolderAndLeavesNoCopyCutShort) {
  TempDir dir;
  const std::string source = dir.write("TB_1.TXT", std::string(200000, 'x'));
  EXPECT_FALSE(copy_file(dir.file("missing.TXT"), dir.file("copy.txt")));
  EXPECT_FALSE(copy_file(source, dir.file("missing/copy.txt")));

  // The skip affects only what follows; the two checks above have already run.
  if (const auto why = test::PrivateMounts::unavailable()) GTEST_SKIP() << *why;
  test::PrivateMounts mounts;
  const std::string full = dir.mkdir("full");
  // 16 pages are 65536 bytes, and the filler leaves 4096 of them, so a copy of 200000 bytes can be
  // started but not finished.
  mounts.tmpfs(full, 16 * 4096);
  test::fill_leaving(full, "filler", 4096);
  EXPECT_FALSE(copy_file(source, full + "/cotpedido.txt"));
  EXPECT_FALSE(test::exists(full + "/cotpedido.txt"));
}

}  // namespace
}  // namespace zorpcot
