#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;
using test::TempDir;

// How many names the file has.
nlink_t links_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_nlink : 0;
}

TEST(LinkOrCopyFile, GivesTheBytesASecondNameAndReplacesAnyFileOfThatName) {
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
    if (c.earlier_is_linked) {
      ASSERT_EQ(::link(source.c_str(), copy.c_str()), 0);
    } else if (c.earlier_copy) {
      dir.write("out/cotpedido.txt", "an older and longer request copy\r\n");
    }
    EXPECT_TRUE(link_or_copy_file(source, copy)) << c.what;
    EXPECT_EQ(slurp(copy), "01|20111111112\r\n04|1\r\n") << c.what;
    EXPECT_EQ(slurp(source), "01|20111111112\r\n04|1\r\n") << c.what;
    EXPECT_EQ(links_of(copy), 2U) << c.what;
  }
}

TEST(LinkOrCopyFile, CopiesWhereNoSecondNameCanBeMadeAndFailsWithoutSource) {
  TempDir dir;
  const std::string source = dir.write("TB_1.TXT", "01|20111111112\r\n");
  // /dev/shm is a tmpfs of its own: no link reaches it from the test folder.
  const std::string other = "/dev/shm/zorpcot-link-or-copy-" + std::to_string(::getpid());
  EXPECT_TRUE(link_or_copy_file(source, other));
  EXPECT_EQ(slurp(other), "01|20111111112\r\n");
  ::unlink(other.c_str());

  EXPECT_FALSE(link_or_copy_file(dir.file("missing.TXT"), dir.file("copy.txt")));
  EXPECT_FALSE(link_or_copy_file(source, dir.file("missing/copy.txt")));
}

}  // namespace
}  // namespace zorpcot
