/*
 * Checks how the settings file is found, read and validated. load_installation returns either an
 * installation or a problem whose error_line names the file, the key and the rule it broke. The
 * table tests write each row to a temporary z.conf, load it, and compare the loaded fields or the
 * exact error line, so a change of wording in a message fails here. The last test covers
 * installation_path, which picks the file to load.
 */
#include "core/installation.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/system_paths.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using Variables = std::map<std::string, std::string>;

TEST(Installation, TheRepositoryExampleLoads) {
  // The path comes from the source tree, so editing the example file can break this test.
  const auto loaded = load_installation(ZORPCOT_SOURCE_DIR "/zorpcot.conf.example");
  ASSERT_TRUE(loaded.installation) << loaded.problem.notice;
  EXPECT_EQ(loaded.installation->company_cuit, "20111111112");
  EXPECT_EQ(loaded.installation->origin_cuit, "30000000000");
  EXPECT_EQ(loaded.installation->default_password.reveal(), "123456");
  EXPECT_EQ(loaded.installation->test_host, "cot.test.arba.gov.ar");
  EXPECT_EQ(loaded.installation->production_host, "cot.arba.gov.ar");
  EXPECT_EQ(loaded.installation->ca_file, "");
}

// The company_cuit of 1 under [other] would be refused for its length if it were read, so a
// successful load shows that the section was passed over.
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
  // The first semicolon has no blank before it and belongs to the value; the second follows a
  // blank and starts a comment. Blanks inside the value stay.
  EXPECT_EQ(loaded.installation->default_password.reveal(), "a b;c");
  EXPECT_EQ(loaded.installation->path, path);
}

// Both limits include their ends: 86400 seconds and 4096 MiB load, while 0 and 4097 are refused.
// Trailing text as in 2m is refused rather than read as 2, and a number too long for 64 bits gets
// the same range message.
TEST(Installation, ExchangeLimitsHaveGenerousDefaultsAndAreChecked) {
  test::TempDir dir;
  // Both CUITs are valid here, so a refusal can come only from the lines the row adds.
  const std::string base = "[installation]\ncompany_cuit=20111111112\norigin_cuit=30000000000\n";
  const struct {
    std::string lines;
    // Refused rows hold 0 in this field and the next; the values are not compared there.
    int exchange_timeout_seconds;
    int max_reply_mib;
    std::string problem;  // the error line's end; "" when the settings load
  } cases[] = {
      {"", 120, 64, ""},
      {"exchange_timeout_seconds = 3\nmax_reply_mib = 1\n", 3, 1, ""},
      {"exchange_timeout_seconds = 86400\nmax_reply_mib = 4096\n", 86400, 4096, ""},
      {"exchange_timeout_seconds = 0\n", 0, 0,
       ": exchange_timeout_seconds DEBE SER UN NUMERO ENTERO DE 1 A 86400"},
      {"exchange_timeout_seconds = 2m\n", 0, 0,
       ": exchange_timeout_seconds DEBE SER UN NUMERO ENTERO DE 1 A 86400"},
      {"max_reply_mib = 4097\n", 0, 0, ": max_reply_mib DEBE SER UN NUMERO ENTERO DE 1 A 4096"},
      {"max_reply_mib = -1\n", 0, 0, ": max_reply_mib DEBE SER UN NUMERO ENTERO DE 1 A 4096"},
      {"max_reply_mib = 99999999999999999999\n", 0, 0,
       ": max_reply_mib DEBE SER UN NUMERO ENTERO DE 1 A 4096"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("z.conf", base + c.lines);
    const auto loaded = load_installation(path);
    if (c.problem.empty()) {
      ASSERT_TRUE(loaded.installation) << c.lines << loaded.problem.error_line;
      EXPECT_EQ(loaded.installation->exchange_timeout_seconds, c.exchange_timeout_seconds);
      EXPECT_EQ(loaded.installation->max_reply_mib, c.max_reply_mib);
    } else {
      EXPECT_FALSE(loaded.installation) << c.lines;
      EXPECT_EQ(loaded.problem.error_line, "CONFIGURACION INVALIDA EN " + path + c.problem);
    }
  }
}

// CUITs and hosts as installers write them: a CUIT with its usual hyphens is the CUIT; a missing
// key is named as missing; a host copied as a URL is refused before it reaches a name lookup, and
// a port that no connection can use when the settings are loaded.
TEST(Installation, CuitsAndHostsAsInstallersWriteThem) {
  // Hyphens are accepted only in the usual places: 30-71234567-0 loads as 30712345670, but
  // 3-071234567-0 is refused though it has 11 digits. A key that is present but empty gets the
  // length message, not the one for a missing key. For hosts, a scheme or path has its own
  // message, and a port must be a plain number from 1 to 65535, so an empty port and "44 3" both
  // fail.
  test::TempDir dir;
  const struct {
    std::string lines;
    std::string company_cuit;  // as loaded
    std::string problem;       // the error line's end; "" when the settings load
  } cases[] = {
      {"company_cuit = 30-71234567-0\norigin_cuit=30000000000\n", "30712345670", ""},
      {"company_cuit = 30712345670\norigin_cuit=30-00000000-0\ntest_host = 127.0.0.1:8080\n",
       "30712345670", ""},
      {"origin_cuit=30000000000\n", "", ": FALTA company_cuit"},
      {"company_cuit = 30712345670\n", "", ": FALTA origin_cuit"},
      {"company_cuit =\norigin_cuit=30000000000\n", "", ": company_cuit DEBE TENER 11 DIGITOS"},
      {"company_cuit = 3-071234567-0\norigin_cuit=30000000000\n", "",
       ": company_cuit DEBE TENER 11 DIGITOS"},
      {"company_cuit = 30-7123456X-0\norigin_cuit=30000000000\n", "",
       ": company_cuit DEBE TENER 11 DIGITOS"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\ntest_host = http://host:8080\n", "",
       ": test_host DEBE SER host O host:puerto, SIN ESQUEMA NI RUTA: http://host:8080"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\nproduction_host = cot.example/ws\n",
       "", ": production_host DEBE SER host O host:puerto, SIN ESQUEMA NI RUTA: cot.example/ws"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\ntest_host = 127.0.0.1:65535\n"
       "production_host = cot.example:1\n",
       "30712345670", ""},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\ntest_host = 127.0.0.1:0\n", "",
       ": test_host DEBE SER host O host:puerto, CON puerto DE 1 A 65535: 127.0.0.1:0"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\ntest_host = cot.example:\n", "",
       ": test_host DEBE SER host O host:puerto, CON puerto DE 1 A 65535: cot.example:"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\nproduction_host = cot.example:65536\n",
       "",
       ": production_host DEBE SER host O host:puerto, CON puerto DE 1 A 65535: cot.example:65536"},
      {"company_cuit = 30712345670\norigin_cuit=30000000000\nproduction_host = cot.example:44 3\n",
       "",
       ": production_host DEBE SER host O host:puerto, CON puerto DE 1 A 65535: cot.example:44 3"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("z.conf", "[installation]\n" + c.lines);
    const auto loaded = load_installation(path);
    if (c.problem.empty()) {
      ASSERT_TRUE(loaded.installation) << c.lines << loaded.problem.error_line;
      EXPECT_EQ(loaded.installation->company_cuit, c.company_cuit);
      // One constant serves each row that loads, because the origin written as 30-00000000-0 must
      // also lose its hyphens.
      EXPECT_EQ(loaded.installation->origin_cuit, "30000000000");
    } else {
      EXPECT_FALSE(loaded.installation) << c.lines;
      EXPECT_EQ(loaded.problem.error_line, "CONFIGURACION INVALIDA EN " + path + c.problem);
    }
  }
}

// The proxy may be empty, the exact lower-case word system, or a host and port. SYSTEM is
// therefore taken as a host without a port and refused, and so is a port with no host before it.
TEST(Installation, ProxyIsHostAndPortOrSystem) {
  test::TempDir dir;
  const std::string base = "[installation]\ncompany_cuit=20111111112\norigin_cuit=30000000000\n";
  const std::string refused = ": proxy DEBE SER host:puerto O system";
  const struct {
    std::string proxy;
    std::string problem;  // the error line's end; "" when the settings load
  } cases[] = {{"", ""},
               {"system", ""},
               {"proxy.example:3128", ""},
               {"127.0.0.1:65535", ""},
               {"proxy.example", refused},
               {":3128", refused},
               {"proxy.example:0", refused},
               {"proxy.example:65536", refused},
               {"proxy.example:31a8", refused},
               {"proxy.example:9999999999", refused},
               {"SYSTEM", refused}};
  for (const auto& c : cases) {
    // User and password are set in each row, also where the proxy is empty or system, which shows
    // that they load whatever the form of the proxy.
    const std::string path = dir.write(
        "z.conf", base + "proxy = " + c.proxy + "\nproxy_user = u\nproxy_password = p w\n");
    const auto loaded = load_installation(path);
    if (c.problem.empty()) {
      ASSERT_TRUE(loaded.installation) << c.proxy << loaded.problem.error_line;
      EXPECT_EQ(loaded.installation->proxy, c.proxy);
      EXPECT_EQ(loaded.installation->proxy_user.reveal(), "u");
      EXPECT_EQ(loaded.installation->proxy_password.reveal(), "p w");
    } else {
      EXPECT_FALSE(loaded.installation) << c.proxy;
      EXPECT_EQ(loaded.problem.error_line, "CONFIGURACION INVALIDA EN " + path + c.problem);
    }
  }
}

TEST(Installation, PathChoice) {
  test::TempDir dir;
  // An empty file is enough, since the choice looks at whether the file exists and not at what it
  // holds.
  const std::string beside = dir.write("bin/zorpcot.conf", "");
  // The folder is passed with its closing separator.
  const std::string bin = dir.file("bin/");
  // The variable wins even though a settings file lies beside the program.
  EXPECT_EQ(installation_path(MapEnvironment(Variables{{"zorpcot_config", "/x.conf"}}), bin),
            "/x.conf");
  EXPECT_EQ(installation_path(MapEnvironment(Variables{}), bin), beside);
  // With no variable and no file in the given folder, the choice falls to the system-wide path.
  EXPECT_EQ(installation_path(MapEnvironment(Variables{}), dir.file("nowhere/")),
            system_settings_file(MapEnvironment(Variables{})));
}

}  // namespace
}  // namespace zorpcot
