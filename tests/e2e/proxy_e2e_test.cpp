// The built zorpcot reaching the built cot-sandbox through tinyproxy from Debian on loopback:
// test mode with the absolute URL, production mode through a CONNECT tunnel with TLS end to
// end, Basic authentication accepted and refused, a proxy that refuses the tunnel or cannot be
// reached; no password in any file, notice or output of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/loopback_port.h"
#include "support/process.h"
#include "support/server_software.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::slurp;

// The space and the hyphen give the password an encoded form that differs from the plain one. The
// leak search covers both by looking for the part before the space, with the hyphen plain or as
// %2D, so a change here must be repeated in expect_passwords_nowhere.
const std::string kPassword = "proxied-Secret 3";
const std::string kProxyUser = "despacho";
const std::string kProxyPassword = "Pr0xy-Clave";
// Basic credentials of kProxyUser and kProxyPassword as they travel.
const std::string kProxyToken = "ZGVzcGFjaG86UHIweHktQ2xhdmU=";
const std::string kWrongPassword = "wrong-Clave";
// A line of tinyproxy settings. The tests pass an empty string in its place for a proxy that asks
// for no credentials.
const std::string kAuthentication = "BasicAuth " + kProxyUser + " " + kProxyPassword + "\n";

// The constructor writes a batch of one shipment, whose header and item are joined by the key A1.
// A test then calls zorpcot once and hands the result to one of the expect methods, which read the
// files left in the output folder.
struct Binary : test::BinaryRun {
  Binary() {
    dir.write("in/zorpcotcabe.csv", test::header_line("091R", "A1"));
    dir.write("in/zorpcotarti.csv", "A1,P001,1,1200.50,KG,HARINA,kg,1\r\n");
  }

  // A run through the proxy, as kProxyUser with the password when one is given.
  test::ProcessResult zorpcot(int mode, test::InstallationValues installation,
                              const std::string& proxy, const std::string& proxy_password) {
    installation.extra_lines = "proxy = " + proxy + "\n";
    // An empty password leaves out the user line too, so the run has no credentials to offer and
    // an authenticating proxy answers 407.
    if (!proxy_password.empty()) {
      installation.extra_lines +=
          "proxy_user = " + kProxyUser + "\nproxy_password = " + proxy_password + "\n";
    }
    install(installation);
    // One comma-separated argument: mode 0 gives "0,B,,password,N,in,out,N". The password's space
    // does not split it, because the whole text is a single element of the argument list.
    return run({std::to_string(mode) + ",B,," + kPassword + ",N," + in + "," + out + ",N"});
  }

  // No password, plain or as it travels, in the run's files (but its settings), notices or
  // output.
  void expect_passwords_nowhere(const test::ProcessResult& result) const {
    std::string everything = result.out + result.err;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      // The settings file has to hold proxy_password in plain text, so it is skipped by name, at
      // whatever depth it lies.
      if (entry.is_regular_file() && entry.path().filename() != "zorpcot.conf") {
        everything += slurp(entry.path().string());
      }
    }
    for (const std::string& secret :
         {std::string("proxied-Secret"), std::string("proxied%2DSecret"), kProxyPassword,
          kProxyToken, kWrongPassword}) {
      EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    }
  }

  void expect_granted(const test::ProcessResult& result) const {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // The whole file must match, so a second row or a missing line end fails. The number is
    // 091R0001 and eight more digits, where 091R comes from the header line written by the
    // constructor.
    EXPECT_TRUE(std::regex_match(slurp(out + "zorpcot.csv"),
                                 std::regex("NUEVO COT    ,091R0001[0-9]{8},100000001,"
                                            "[0-9A-Z]{8}\r\n")))
        << slurp(out + "zorpcot.csv") << slurp(out + "zorpcoterro.txt");
    EXPECT_FALSE(test::exists(out + "zorpcoterro.txt"));
    expect_passwords_nowhere(result);
  }

  void expect_connection_failure(const test::ProcessResult& result,
                                 const std::string& description) const {
    // The status is 0 even though the connection failed, so the failure shows in the error file
    // and in the absence of the answer and result files.
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(slurp(out + "zorpcoterro.txt"),
              "ERROR DE CONEXION: " + description + "\r\nERROR AL TRAMITAR EL COT\r\n");
    EXPECT_FALSE(test::exists(out + "cotrespuesta.xml"));
    EXPECT_FALSE(test::exists(out + "zorpcot.csv"));
    expect_passwords_nowhere(result);
  }
};

TEST(Proxy, TestModeSendsTheAbsoluteUrlWithAndWithoutAuthentication) {
  for (const bool authenticated : {false, true}) {
    Binary run;
    // The proxy gets its own folder, outside run.dir, because expect_passwords_nowhere walks
    // run.dir and kAuthentication contains the proxy password.
    test::TempDir proxy_dir;
    test::TinyProxy proxy(proxy_dir.path(), authenticated ? kAuthentication : "");
    test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
    test::InstallationValues installation;
    installation.test_host = sandbox.host();

    // The credentials are configured in both passes, so the first one also shows that a proxy that
    // asks for none still lets the run succeed.
    run.expect_granted(run.zorpcot(0, installation, proxy.address(), kProxyPassword));
    EXPECT_NE(proxy.log().find("Request (file descriptor"), std::string::npos) << proxy.log();
    EXPECT_NE(proxy.log().find("POST http://" + sandbox.host() +
                               "/TransporteBienes/SeguridadCliente/presentarRemitos.do"),
              std::string::npos)
        << proxy.log();
  }
}

TEST(Proxy, ProductionModeRunsVerifiedTlsThroughTheTunnel) {
  Binary run;
  test::TempDir proxy_dir;
  test::TinyProxy proxy(proxy_dir.path(), kAuthentication);
  test::TestCa ca(run.dir.mkdir("ca"), "agency");
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), ca.issue("server", {"localhost"}, {}), {},
                           kPassword);
  test::InstallationValues installation;
  // The name has to be the one the certificate was issued for, localhost, or verification would
  // fail inside the tunnel.
  installation.production_host = sandbox.named_host();
  installation.ca_file = ca.ca_file();

  run.expect_granted(run.zorpcot(1, installation, proxy.address(), kProxyPassword));
  EXPECT_NE(proxy.log().find("CONNECT localhost:" + std::to_string(sandbox.port())),
            std::string::npos)
      << proxy.log();
}

// The current user's Internet settings in the Wine prefix name a static proxy while this
// lives; they name none again afterwards.
class UserProxySetting {
 public:
  UserProxySetting(const test::SystemUnderTest& system, const std::string& dir,
                   const std::string& proxy)
      : system_(system), dir_(dir) {
    set("ProxyServer", "REG_SZ", proxy);
    set("ProxyEnable", "REG_DWORD", "1");
  }
  // Just the switch is turned off; the ProxyServer value stays in the registry without effect.
  ~UserProxySetting() { set("ProxyEnable", "REG_DWORD", "0"); }

 private:
  void set(const std::string& name, const std::string& type, const std::string& value) const {
    const test::ProcessResult result = test::run_process(
        "/usr/bin/wine",
        {"reg", "add", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
         "/v", name, "/t", type, "/d", value, "/f"},
        dir_, environment());
    EXPECT_EQ(result.exit_status, 0) << result.err;
  }
  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> variables = system_.environment();
    variables["PATH"] = "/usr/bin:/bin";
    return variables;
  }
  // Held by reference and used again in the destructor, so the system must outlive this object.
  const test::SystemUnderTest& system_;
  std::string dir_;
};

TEST(Proxy, SystemSettingTakesTheUsersStaticProxyOnWindowsAndNoneElsewhere) {
  Binary run;
  test::TempDir proxy_dir;
  test::TinyProxy proxy(proxy_dir.path(), "");
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
  test::InstallationValues installation;
  installation.test_host = sandbox.host();
  // Declared after run, so that it is destroyed before the system it refers to. It stays empty
  // outside Windows, where the reset below does nothing.
  std::optional<UserProxySetting> setting;
  if (run.system.windows()) setting.emplace(run.system, run.dir.path(), proxy.address());

  run.expect_granted(run.zorpcot(0, installation, "system", kProxyPassword));
  setting.reset();

  // Compares two truth values: on Windows the request must be in the proxy's log, elsewhere it
  // must be absent although the COT was granted, which means the run went direct.
  EXPECT_EQ(proxy.log().find("POST http://" + sandbox.host()) != std::string::npos,
            run.system.windows())
      << proxy.log();
}

TEST(Proxy, RefusalsAndAnUnreachableProxyAreConnectionFailuresNamingTheProxy) {
  test::TempDir proxy_dir;
  test::TinyProxy authenticating(proxy_dir.mkdir("authenticating"), kAuthentication);
  // Tunnels only to port 443, which the stand-in does not use.
  test::TinyProxy restricting(proxy_dir.mkdir("restricting"), "ConnectPort 443\n");
  // Nothing answers on this port, so connecting to it ends in the ECONNREFUSED of the last case.
  test::ReservedPort unreachable;
  const std::string unreachable_proxy = "127.0.0.1:" + std::to_string(unreachable.port());
  const std::string asks = "EL PROXY " + authenticating.address() +
                           " NO ACEPTO EL USUARIO Y LA CLAVE DEL PROXY (HTTP 407 Proxy "
                           "Authentication Required)";
  struct Case {
    int mode;
    std::string proxy;
    std::string proxy_password;  // "" for no credentials
    std::string description;
  };
  // The first two cases differ in mode alone: a 407 gives the same line whether it answers an
  // absolute URL or a CONNECT. The restricting proxy asks for no credentials, so its 403 comes
  // from the port and has a different wording.
  const Case cases[] = {
      {0, authenticating.address(), "", asks},
      {1, authenticating.address(), "", asks},
      // tinyproxy refuses wrong credentials with 401.
      {1, authenticating.address(), kWrongPassword,
       "EL PROXY " + authenticating.address() +
           " NO ACEPTO EL USUARIO Y LA CLAVE DEL PROXY (HTTP 401 Unauthorized)"},
      {1, restricting.address(), kWrongPassword,
       "EL PROXY " + restricting.address() + " RECHAZO LA CONEXION (HTTP 403 Access violation)"},
      {1, unreachable_proxy, kWrongPassword,
       "NO SE PUEDE CONECTAR CON EL PROXY " + unreachable_proxy + " (ECONNREFUSED)"},
  };
  // Shared by the cases, so a single log shows whether one of them got through. It has no
  // certificate, which does not matter to the mode 1 cases because they fail before a tunnel
  // opens.
  test::CotSandbox sandbox(proxy_dir.mkdir("sandbox"), {}, kPassword);
  for (const Case& c : cases) {
    // A new folder for each case keeps an error file left by the previous one from satisfying the
    // check.
    Binary run;
    test::InstallationValues installation;
    installation.test_host = sandbox.host();
    installation.production_host = sandbox.named_host();

    run.expect_connection_failure(run.zorpcot(c.mode, installation, c.proxy, c.proxy_password),
                                  c.description);
  }
  EXPECT_EQ(sandbox.log().find("POST"), std::string::npos) << sandbox.log();
}

}  // namespace
}  // namespace zorpcot
