#include "core/installation.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using Variables = std::map<std::string, std::string>;

TEST(Installation, TheRepositoryExampleLoads) {
  const auto loaded = load_installation(ZORPCOT_SOURCE_DIR "/zorpcot.conf.example");
  ASSERT_TRUE(loaded.installation) << loaded.problem.notice;
  EXPECT_EQ(loaded.installation->company_cuit, "20111111112");
  EXPECT_EQ(loaded.installation->origin_cuit, "30000000000");
  EXPECT_EQ(loaded.installation->default_password, "123456");
  EXPECT_EQ(loaded.installation->test_host, "cot.test.arba.gov.ar");
  EXPECT_EQ(loaded.installation->production_host, "cot.arba.gov.ar");
  EXPECT_EQ(loaded.installation->ca_file, "");
}

TEST(Installation, OnlyTheInstallationSectionCounts) {
  test::TempDir dir;
  const auto path =
      dir.write("z.conf",
                "[other]\ncompany_cuit = 1\n"
                "[installation]\ncompany_cuit=20111111112\norigin_cuit = 30000000000\n"
                "default_password = a b;c ; comment\n");
  const auto loaded = load_installation(path);
  ASSERT_TRUE(loaded.installation) << loaded.problem.notice;
  EXPECT_EQ(loaded.installation->company_cuit, "20111111112");
  EXPECT_EQ(loaded.installation->default_password, "a b;c");
  EXPECT_EQ(loaded.installation->path, path);
}

TEST(Installation, PathChoice) {
  test::TempDir dir;
  const std::string beside = dir.write("bin/zorpcot.conf", "");
  const std::string bin = dir.file("bin/");
  EXPECT_EQ(installation_path(MapEnvironment(Variables{{"zorpcot_config", "/x.conf"}}), bin),
            "/x.conf");
  EXPECT_EQ(installation_path(MapEnvironment(Variables{}), bin), beside);
  EXPECT_EQ(installation_path(MapEnvironment(Variables{}), dir.file("nowhere/")),
            "/etc/zorpcot/zorpcot.conf");
}

}  // namespace
}  // namespace zorpcot
