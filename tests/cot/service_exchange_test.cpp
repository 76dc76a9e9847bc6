// The exchange with the service as the submission performs it, against scripted servers on
// loopback: the exact request bytes, the endpoint of each mode, the answer file, and the
// reporting of connections that cannot be opened.
#include "cot/service_exchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cot/multipart_request.h"
#include "cot/service_endpoint.h"
#include "support/loopback_port.h"
#include "support/loopback_server.h"
#include "support/service_run.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::LoopbackServer;
using test::RecordingNotices;
using test::ServiceRun;
using test::ShownNotice;
using test::slurp;

// The body "<a>1</a>" is 8 bytes, which is what Content-Length announces. Change one and the other
// must follow.
const std::string kReply = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n<a>1</a>";
// On the wire a delimiter is two hyphens plus the boundary, so this has 29 hyphens where the
// Content-Type header shows 27. The closing delimiter adds two more at its end.
const std::string kDelimiter = "-----------------------------00000004711";  // "--" + boundary

// The server picks its port when it is constructed, so a test builds the server first and then
// stores this host:port in the installation before calling exchange().
std::string host_of(const LoopbackServer& server) {
  return "127.0.0.1:" + std::to_string(server.port());
}

// Pins the request byte for byte. The password " 2 x-1=" goes out as "2+x%2D1%3D": the leading
// space is dropped, the inner one becomes a plus sign, the hyphen and equals sign are
// percent-encoded. The Host header carries the address without the port, although the server
// listens on another port than 80.
TEST(ServiceExchange, SendsExactlyTheRequestLineHeadersAndMultipartBody) {
  test::TempDir dir;
  ServiceRun service(dir, " 2 x-1=");
  LoopbackServer server({.reply = {{kReply}}});
  service.installation.test_host = host_of(server);
  // A reserved name that cannot resolve: if test mode picked the production host by mistake, the
  // exchange would fail instead of passing unnoticed.
  service.installation.production_host = "never.used.invalid";

  const std::optional<std::string> answer = service.exchange();
  ASSERT_TRUE(answer);

  const std::string expected =
      "POST /TransporteBienes/SeguridadCliente/presentarRemitos.do HTTP/1.1\r\n"
      "Host: 127.0.0.1\r\n"
      "User-agent: Mozilla/3.0 compatible\r\n"
      "Connection: close\r\n"
      "Content-Type: multipart/form-data; boundary=---------------------------00000004711\r\n"
      "Content-Length: 440\r\n"
      "\r\n" +
      kDelimiter + "\r\n" +
      "Content-Disposition: form-data; name=\"user\"\r\n"
      "\r\n"
      "20111111112\r\n" +
      kDelimiter + "\r\n" +
      "Content-Disposition: form-data; name=\"password\"\r\n"
      "\r\n"
      "2+x%2D1%3D\r\n" +
      kDelimiter + "\r\n" +
      "Content-Disposition: form-data; name=\"file\"; "
      "filename=\"TB_20111111112_10_20230809_736001.TXT\"\r\n"
      "Content-Type: text/plain\r\n"
      "\r\n"
      "01|20111111112\r\n04|0\r\n"
      "\r\n" +
      kDelimiter + "--\r\n";
  const std::string received = server.finish().received;
  EXPECT_EQ(received, expected);
  // Counts the body from just after the first blank line. The 440 bytes are 102 for the user part,
  // 105 for the password part, 189 for the file part and 44 for the closing delimiter with its
  // CRLF.
  EXPECT_EQ(received.size() - received.find("\r\n\r\n") - 4, 440u);
  EXPECT_EQ(*answer, "<a>1</a>");
  // The returned answer is the bare body, while the saved file gets a CRLF after it.
  EXPECT_EQ(slurp(service.settings.answer_file), "<a>1</a>\r\n");
  EXPECT_TRUE(service.notices.shown.empty());
}

TEST(ServiceExchange, FilePartCarriesAnyFileByteForByteOrNothingWhenUnreadable) {
  test::TempDir dir;
  std::string large;
  // Three pieces of 64 KiB are 196608 bytes, so growing the text to at least 200000 forces a
  // fourth one. The running number makes each record different, so a lost, repeated or swapped
  // piece shows up in the comparison.
  for (int i = 0; large.size() < 200000; ++i) large += "03|P" + std::to_string(i) + "|1|250\r\n";
  // The explicit length keeps the NUL byte, at which a plain C string would end. The tail also
  // leaves the file without a final line break, so the CRLF before the closing delimiter must come
  // from the multipart code.
  large += std::string("\0\xFF|", 3);
  struct Case {
    const char* what;
    std::string path;
    std::string content;
  };
  const Case cases[] = {
      {"larger than three 64 KiB pieces", dir.write("TB_big.TXT", large), large},
      {"missing request file", dir.file("TB_missing.TXT"), ""},
  };
  for (const Case& c : cases) {
    ServiceRun service(dir);
    service.request_path = c.path;
    LoopbackServer server({.reply = {{kReply}}});
    service.installation.test_host = host_of(server);
    ASSERT_TRUE(service.exchange()) << c.what;
    const std::string received = server.finish().received;
    // The request's own Content-Type is multipart/form-data, so this text first matches in the
    // file part. What follows it must be the file, a CRLF and the closing delimiter, to the last
    // byte received.
    const std::string part_head = "Content-Type: text/plain\r\n\r\n";
    const std::size_t start = received.find(part_head) + part_head.size();
    EXPECT_EQ(received.substr(start), c.content + "\r\n" + kDelimiter + "--\r\n") << c.what;
    const std::size_t body = received.find("\r\n\r\n") + 4;
    // The CRLF on both sides makes the whole number match, so a header with extra digits would not
    // pass for the right length.
    EXPECT_NE(
        received.find("\r\nContent-Length: " + std::to_string(received.size() - body) + "\r\n"),
        std::string::npos)
        << c.what;
  }
}

// Leading spaces, tabs, CRs and LFs are dropped, inner spaces become plus signs, and bytes outside
// the safe set become a percent sign with two uppercase hex digits. A literal plus is written %2B
// so that it stays distinct from an encoded space. Bytes from 0x80 up are encoded one by one, with
// no regard to a character set, and text of spaces alone gives an empty result.
TEST(ServiceExchange, FormEncodingKeepsOnlyTheSafeBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"20111111112", "20111111112"},
      {"2 x-1", "2+x%2D1"},
      {"a=b", "a%3Db"},
      {" \t\r\nlead and trail  ", "lead+and+trail"},
      {"tab last\t", "tab+last%09"},  // only trailing spaces are trimmed
      {"&,./;_AZaz09", "&,./;_AZaz09"},
      {"%+*~\"'<>?:@!", "%25%2B%2A%7E%22%27%3C%3E%3F%3A%40%21"},
      {std::string("\xE9\x01\x7F\x80\xFF", 5), "%E9%01%7F%80%FF"},
      {"   ", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(form_encoded(text).reveal(), encoded) << text;
}

// The number is padded with zeros to eleven digits, so 4711 gets seven of them. The last case is
// the largest that fits and exceeds 32 bits, so the parameter needs a wider type.
TEST(ServiceExchange, BoundaryIsTwentySevenHyphensAndElevenDigits) {
  EXPECT_EQ(boundary_string(4711), "---------------------------00000004711");
  EXPECT_EQ(boundary_string(0), "---------------------------00000000000");
  EXPECT_EQ(boundary_string(99999999999), "---------------------------99999999999");
}

// A network whose user settings name a proxy for each scheme.
class SystemProxyNetwork final : public Network {
 public:
  // Gives back a default Connection and touches no network; the tests using this class look at the
  // computed endpoint, not at traffic.
  Connection open(const Endpoint&, const Timeouts&) override { return {}; }
  // Host and port differ between the two schemes, so the resulting endpoint reveals which value of
  // tls was asked for.
  std::string system_proxy(bool tls) const override {
    return tls ? "secure.proxy:8443" : "plain.proxy:8080";
  }
};

// The mode selects the host, TLS and the default port, 80 for test and 443 for production; a port
// written after the host replaces the default. The proxy setting may be empty, a host:port, or
// "system", which asks the network for the proxy of the scheme. The request target is the bare
// path, except for plain HTTP through a proxy, where it is a full URL that names the port when it
// isn't 80.
TEST(ServiceExchange, EndpointComesFromTheModeAndTheHostAndProxySettings) {
  Installation installation;
  // Set for all cases, yet the test-mode ones expect an empty ca_file: the extra CA reaches the
  // endpoint only when TLS is used.
  installation.ca_file = "/etc/extra.pem";
  constexpr ServiceMode kTest = ServiceMode::test;
  constexpr ServiceMode kProduction = ServiceMode::production;
  struct Case {
    ServiceMode mode;
    std::string test_host;
    std::string production_host;
    std::string proxy;
    Endpoint endpoint;
    std::string target;
  };
  // Held as a std::string so that it can be appended to the URL literals in the table.
  const std::string path(kServicePath);
  // A port that cannot be used becomes 0 rather than falling back to the default: 99999 is above
  // 65535, "test.example:" has no digits and "8o" ends in a letter. The host is still split off
  // correctly in these cases.
  const Case cases[] = {
      {kTest, "test.example", "prod.example", "", {"test.example", 80, false, "", {}}, path},
      {kProduction,
       "test.example",
       "prod.example",
       "",
       {"prod.example", 443, true, "/etc/extra.pem", {}},
       path},
      {kTest, "127.0.0.1:8080", "prod.example", "", {"127.0.0.1", 8080, false, "", {}}, path},
      {kProduction,
       "test.example",
       "localhost:8443",
       "",
       {"localhost", 8443, true, "/etc/extra.pem", {}},
       path},
      {kTest, "test.example:99999", "", "", {"test.example", 0, false, "", {}}, path},
      {kTest, "test.example:", "", "", {"test.example", 0, false, "", {}}, path},
      {kTest, "test.example:8o", "", "", {"test.example", 0, false, "", {}}, path},
      {kTest,
       "test.example",
       "",
       "10.0.0.1:3128",
       {"test.example", 80, false, "", {"10.0.0.1", 3128, {}}},
       "http://test.example" + path},
      {kTest,
       "127.0.0.1:8080",
       "",
       "10.0.0.1:3128",
       {"127.0.0.1", 8080, false, "", {"10.0.0.1", 3128, {}}},
       "http://127.0.0.1:8080" + path},
      {kProduction,
       "",
       "prod.example",
       "10.0.0.1:3128",
       {"prod.example", 443, true, "/etc/extra.pem", {"10.0.0.1", 3128, {}}},
       path},
      {kTest,
       "test.example",
       "",
       "system",
       {"test.example", 80, false, "", {"plain.proxy", 8080, {}}},
       "http://test.example" + path},
      {kProduction,
       "",
       "prod.example",
       "system",
       {"prod.example", 443, true, "/etc/extra.pem", {"secure.proxy", 8443, {}}},
       path},
  };
  for (const Case& c : cases) {
    installation.test_host = c.test_host;
    installation.production_host = c.production_host;
    installation.proxy = c.proxy;
    Endpoint endpoint = service_endpoint(installation, c.mode, SystemProxyNetwork());
    const std::string what = c.test_host + " " + c.production_host + " " + c.proxy;
    EXPECT_EQ(endpoint.host, c.endpoint.host) << what;
    EXPECT_EQ(endpoint.port, c.endpoint.port) << what;
    EXPECT_EQ(endpoint.tls, c.endpoint.tls) << what;
    EXPECT_EQ(endpoint.ca_file, c.endpoint.ca_file) << what;
    EXPECT_EQ(endpoint.proxy.host, c.endpoint.proxy.host) << what;
    EXPECT_EQ(endpoint.proxy.port, c.endpoint.proxy.port) << what;
    // No proxy user is configured in this test, so the expected value is empty even where a proxy
    // is set.
    EXPECT_EQ(endpoint.proxy.authorization.reveal(), "") << what;
    EXPECT_EQ(request_target(endpoint), c.target) << what;
  }
}

// The header value is "Basic " plus the base64 of user, colon and password, so "a" with an empty
// password encodes "a:" to "YTo=". An empty user gives no authorization at all, even with a
// password set. A colon inside the password is kept as it is.
TEST(ServiceExchange, ProxyUserGivesBasicAuthorization) {
  Installation installation;
  installation.test_host = "test.example";
  installation.proxy = "10.0.0.1:3128";
  const struct {
    std::string user;
    std::string password;
    std::string authorization;
  } cases[] = {{"", "ignored", ""},
               {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
               {"a", "", "Basic YTo="},
               {"ab", "c:d", "Basic YWI6Yzpk"}};
  for (const auto& c : cases) {
    installation.proxy_user = Secret(c.user);
    installation.proxy_password = Secret(c.password);
    const Endpoint endpoint =
        service_endpoint(installation, ServiceMode::test, SystemProxyNetwork());
    EXPECT_EQ(endpoint.proxy.authorization.reveal(), c.authorization) << c.user;
  }
}

TEST(ServiceExchange, ProductionModePostsTheSameRequestOverVerifiedTls) {
  test::TempDir dir;
  test::TestCa ca(dir.path(), "agency");
  test::TestCertificate certificate = ca.issue("server", {"localhost"}, {});
  ServiceRun service(dir);
  service.settings.mode = ServiceMode::production;
  LoopbackServer server(
      {.reply = {{kReply}}, .cert_file = certificate.cert_file, .key_file = certificate.key_file});
  service.installation.test_host = "never.used.invalid";
  service.installation.production_host = "localhost:" + std::to_string(server.port());
  // The certificate comes from a CA made for this test, so verification can succeed only if this
  // file is honoured.
  service.installation.ca_file = ca.ca_file();

  const std::optional<std::string> answer = service.exchange();
  ASSERT_TRUE(answer);

  const std::string received = server.finish().received;
  EXPECT_EQ(received.substr(0, received.find("User-agent")),
            "POST /TransporteBienes/SeguridadCliente/presentarRemitos.do HTTP/1.1\r\n"
            "Host: localhost\r\n");
  // The value sits between the blank line that ends its part's headers and the next CRLF, so this
  // matches a complete form value, not a fragment.
  EXPECT_NE(received.find("\r\n\r\nsecret\r\n"), std::string::npos);
  EXPECT_EQ(*answer, "<a>1</a>");
}

TEST(ServiceExchange, ExistingAnswerFileIsReplacedAndMissingFolderLosesOnlyTheFile) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::string answer_file;
    std::string expected_file;
  };
  // The old content is longer than the new answer, so writing over it without truncating would
  // leave a visible tail.
  const std::string existing = dir.write("cotrespuesta.xml", "an older and longer answer\r\n");
  const Case cases[] = {
      {"existing file", existing, "<a>1</a>\r\n"},
      {"missing output folder", dir.file("missing/cotrespuesta.xml"), "<missing>"},
  };
  for (const Case& c : cases) {
    ServiceRun service(dir);
    service.settings.answer_file = c.answer_file;
    LoopbackServer server({.reply = {{kReply}}});
    service.installation.test_host = host_of(server);
    EXPECT_EQ(service.exchange(), "<a>1</a>") << c.what;
    EXPECT_EQ(slurp(c.answer_file), c.expected_file) << c.what;
    EXPECT_TRUE(service.notices.shown.empty()) << c.what;
    EXPECT_EQ(slurp(service.settings.error_file), "<missing>") << c.what;
  }
}

// Whatever the status, the body is returned and saved. A status outside the 2xx range also writes
// a line to the error file and, unless silent, shows the same line as a warning. "2000 Odd" counts
// as a failure, so looking at the first digit isn't enough, and "404" without a reason leaves no
// trailing space.
TEST(ServiceExchange, StatusOtherThanSuccessIsNamedAfterTheAnswerIsSaved) {
  struct Case {
    std::string status_line;  // "" for a reply without a head
    bool silent;
    std::string line;  // the error-file line, "" for none
  };
  const Case cases[] = {
      {"HTTP/1.1 502 Bad Gateway", false, "RESPUESTA DEL SERVICIO: HTTP 502 Bad Gateway"},
      {"HTTP/1.1 413 Request Entity Too Large", true,
       "RESPUESTA DEL SERVICIO: HTTP 413 Request Entity Too Large"},
      {"HTTP/1.0 301 Moved Permanently", false,
       "RESPUESTA DEL SERVICIO: HTTP 301 Moved Permanently"},
      {"HTTP/1.1 404", false, "RESPUESTA DEL SERVICIO: HTTP 404"},
      {"HTTP/1.1 2000 Odd", false, "RESPUESTA DEL SERVICIO: HTTP 2000 Odd"},
      {"HTTP/1.1 200 OK", false, ""},
      {"HTTP/1.1 204", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // A fresh folder per case, so an error file written by one case cannot be found by a later one
    // that expects none.
    test::TempDir dir;
    ServiceRun service(dir);
    service.settings.silent = c.silent;
    const std::string head =
        c.status_line.empty() ? "" : c.status_line + "\r\nContent-Length: 8\r\n\r\n";
    LoopbackServer server({.reply = {{head + "<a>1</a>"}}});
    service.installation.test_host = host_of(server);

    EXPECT_EQ(service.exchange(), "<a>1</a>") << c.status_line;

    EXPECT_EQ(slurp(service.settings.answer_file), "<a>1</a>\r\n") << c.status_line;
    std::vector<ShownNotice> notices;
    if (!c.line.empty() && !c.silent) {
      notices.push_back({NoticeKind::warning, "ZORPCOT 4.0", c.line});
    }
    EXPECT_EQ(service.notices.shown, notices) << c.status_line;
    EXPECT_EQ(slurp(service.settings.error_file), c.line.empty() ? "<missing>" : c.line + "\r\n")
        << c.status_line;
  }
}

// Each certificate case breaks one check alone: the first has a trusted issuer but the wrong name,
// the second the right name but an unknown issuer. That ties each message to its own cause.
TEST(ServiceExchange, ConnectionThatCannotBeOpenedIsReportedAndLeavesNoAnswerFile) {
  test::TempDir dir;
  test::TestCa ca(dir.path(), "agency");
  test::TestCa stranger(dir.path(), "stranger");
  test::TestCertificate other_host = ca.issue("other", {"other.example"}, {});
  test::TestCertificate untrusted = stranger.issue("untrusted", {"localhost"}, {});
  // Keeps the port reserved for the whole test, so no other process can start listening there and
  // turn the refusal into a connection.
  test::ReservedPort refusing;
  const std::string refusing_host = "127.0.0.1:" + std::to_string(refusing.port());
  struct Case {
    const char* what;
    bool silent;
    const test::TestCertificate* certificate;  // a TLS server with it, else none
    std::string host;                          // "" for the TLS server's port on localhost
    std::string message;
  };
  const Case cases[] = {
      {"refused", false, nullptr, refusing_host, "ERROR DE CONEXION: ECONNREFUSED"},
      {"refused, silent", true, nullptr, refusing_host, "ERROR DE CONEXION: ECONNREFUSED"},
      {"unresolvable name", false, nullptr, "bad..name", "ERROR DE CONEXION: HOSTNOTFOUND"},
      {"certificate for another host", false, &other_host, "",
       "ERROR DE CONEXION: CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE (hostname "
       "mismatch)"},
      {"certificate from an untrusted CA", false, &untrusted, "",
       "ERROR DE CONEXION: CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE (unable to get local "
       "issuer "
       "certificate)"},
  };
  for (const Case& c : cases) {
    test::TempDir run_dir;
    ServiceRun service(run_dir, "pass-Secret");
    service.settings.silent = c.silent;
    // Declared outside the branch because the server must stay up during the exchange and be asked
    // for its outcome afterwards; it remains null in the cases without a certificate.
    std::unique_ptr<LoopbackServer> server;
    service.settings.mode = c.certificate ? ServiceMode::production : ServiceMode::test;
    service.installation.test_host = c.host;
    if (c.certificate) {
      server = std::make_unique<LoopbackServer>(
          LoopbackServer::Script{.reply = {{kReply}},
                                 .cert_file = c.certificate->cert_file,
                                 .key_file = c.certificate->key_file});
      service.installation.production_host = "localhost:" + std::to_string(server->port());
      // Names the first CA in both certificate cases, which is what leaves the stranger's
      // certificate without a known issuer.
      service.installation.ca_file = ca.ca_file();
    }

    EXPECT_EQ(service.exchange(), std::nullopt) << c.what;

    std::vector<ShownNotice> expected_notices;
    // Silent mode drops the notice only; the error file is expected with the same message either
    // way.
    if (!c.silent) expected_notices.push_back({NoticeKind::warning, "ZORPCOT 4.0", c.message});
    EXPECT_EQ(service.notices.shown, expected_notices) << c.what;
    EXPECT_EQ(slurp(service.settings.error_file), c.message + "\r\n") << c.what;
    EXPECT_FALSE(test::exists(service.settings.answer_file)) << c.what;
    if (server) {
      LoopbackServer::Outcome outcome = server->finish();
      // The client must give up during the handshake, before any request byte is sent, so the user
      // and password do not reach a server that failed verification.
      EXPECT_FALSE(outcome.handshake_done) << c.what;
      EXPECT_EQ(outcome.received, "") << c.what;
    }
  }
}

TEST(ServiceExchange, ServerThatNeverAnswersIsAConnectionFailureAtTheExchangeBound) {
  // The answer's first byte is awaited past the 5000 ms waits, up to the exchange's bound.
  test::TempDir dir;
  ServiceRun service(dir);
  // No reply is scripted and the connection is held open. If the server closed it, the wait would
  // end early and the time limit would go untested.
  LoopbackServer server({.close_after_reply = false});
  service.installation.test_host = host_of(server);
  // Must stay above 5 seconds, or the test could no longer tell the limit of the whole exchange
  // from the 5000 ms waits. It also sets how long this test runs, about six seconds, and its value
  // appears in the expected message.
  service.installation.exchange_timeout_seconds = 6;

  EXPECT_EQ(service.exchange(), std::nullopt);

  const std::string message =
      "ERROR DE CONEXION: TIEMPO MAXIMO DEL INTERCAMBIO AGOTADO (exchange_timeout_seconds = 6)";
  EXPECT_EQ(service.notices.shown,
            (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0", message}}));
  EXPECT_EQ(slurp(service.settings.error_file), message + "\r\n");
  EXPECT_FALSE(test::exists(service.settings.answer_file));
  // Shows that the request had got as far as the file part, so the failure lies in waiting for the
  // answer even though it is reported as a connection error.
  EXPECT_NE(server.finish().received.find("name=\"file\""), std::string::npos);
}

}  // namespace
}  // namespace zorpcot
