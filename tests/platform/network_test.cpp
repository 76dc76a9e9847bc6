// The system network against real sockets on loopback: connection failures by name, the
// stream's statuses, and TLS verification with a CA made for the test.
#include "platform/network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/socket_error_name.h"
#include "support/loopback_port.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::LoopbackServer;
using test::ReservedPort;

// Tests that expect a wait to run out sit through this time in full, so it is kept short. The TLS
// tests whose handshake has to finish pass 2000 instead.
constexpr int kShortWaitMs = 300;

// Everything the stream gives until it ends, and how it ended.
struct Drained {
  std::string bytes;
  // Never Status::data once drain has returned, because that status keeps its loop going.
  Stream::Status end;
};
// Receives until the status is something other than data, and keeps what arrived before that. It
// blocks until the peer closes or a wait runs out, so a test can check the bytes and the way the
// stream ended separately.
Drained drain(Stream& stream) {
  Drained drained;
  char buffer[4096];
  for (;;) {
    // A reply may arrive in several pieces, and just the first got.count bytes of the buffer
    // belong to this one.
    Stream::Received got = stream.receive(buffer, sizeof buffer, WaitLength::single);
    if (got.status != Stream::Status::data) {
      drained.end = got.status;
      return drained;
    }
    drained.bytes.append(buffer, got.count);
  }
}

TEST(SystemNetwork, NamesTheFailureOfEachKindOfUnopenableConnection) {
  ReservedPort refusing;
  struct Case {
    const char* what;
    Endpoint endpoint;
    std::string error;
  };
  // An Endpoint lists host, port, whether to use TLS, CA file and proxy. The second case asks for
  // TLS yet expects the same name as the first, since a refused connection never gets as far as a
  // handshake.
  const Case cases[] = {
      {"refused", {"127.0.0.1", refusing.port(), false, "", {}}, "ECONNREFUSED"},
      {"refused before TLS", {"127.0.0.1", refusing.port(), true, "", {}}, "ECONNREFUSED"},
      // glibc rejects a name with an empty label before any query is sent (checked with
      // strace: no socket but the local name-service cache's), so nothing leaves the machine.
      {"empty label", {"bad..name", 80, false, "", {}}, "HOSTNOTFOUND"},
      {"port out of range", {"127.0.0.1", 0, false, "", {}}, "EINVAL"},
  };
  auto network = make_system_network();
  for (const Case& c : cases) {
    Connection connection = network->open(c.endpoint, kShortWaitMs);
    EXPECT_EQ(connection.stream, nullptr) << c.what;
    EXPECT_EQ(connection.error, c.error) << c.what;
  }
}

// A socket listening on a free loopback port that never accepts, closed when destroyed.
class IdleListener {
 public:
  // The address keeps port 0, so the system picks a free port on bind, and getsockname then writes
  // the chosen one back into the address. A failure is recorded with ADD_FAILURE because the fatal
  // ASSERT macros return from the function, which a constructor does not allow.
  explicit IdleListener(int backlog) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order matters: the socket has a port to report only once it is bound. The first step
    // that fails skips the ones after it.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
    }
    port_ = ntohs(address.sin_port);
  }
  ~IdleListener() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  IdleListener(const IdleListener&) = delete;
  IdleListener& operator=(const IdleListener&) = delete;
  int port() const { return port_; }

 private:
  // Opened by its initializer, before the constructor's body runs, so the body starts by testing
  // it for failure.
  int fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int port_ = 0;
};

TEST(SystemNetwork, ConnectionNotEstablishedInTimeIsTimeout) {
  // A listener with a full accept queue drops further SYNs, so a new connection hangs.
  IdleListener listener(0);
  auto network = make_system_network();
  Endpoint endpoint{"127.0.0.1", listener.port(), false, "", {}};
  // Holds the connections that did get through, so that they stay open while the later attempts
  // are made.
  std::vector<Connection> filling;
  Connection connection;
  // Even with a backlog of 0 the system may complete a connection before the queue counts as full,
  // so one attempt is not enough. The loop stops at the first attempt that reports an error, and
  // the limit of four keeps it from running on if none does.
  for (int i = 0; i < 4 && connection.error.empty(); ++i) {
    connection = network->open(endpoint, kShortWaitMs);
    if (connection.stream) filling.push_back(std::move(connection));
  }
  EXPECT_EQ(connection.error, "Timeout");
}

// The expected strings are a vocabulary of their own and differ from the errno macros in places:
// EACCES gives "EACCESS", EMFILE gives "ENOFILE" and ECANCELED gives "ECANCELLED". ETIMEDOUT gives
// the same "Timeout" that a connection attempt reports when its wait runs out.
TEST(SystemNetwork, ErrorConditionsAreNamedByMeaning) {
  using posix::resolver_error_name;
  using posix::socket_error_name;
  EXPECT_EQ(socket_error_name(ECONNREFUSED), "ECONNREFUSED");
  EXPECT_EQ(socket_error_name(ENETUNREACH), "ENETUNREACH");
  EXPECT_EQ(socket_error_name(EHOSTUNREACH), "EHOSTUNREACH");
  EXPECT_EQ(socket_error_name(ETIMEDOUT), "Timeout");
  EXPECT_EQ(socket_error_name(EACCES), "EACCESS");
  EXPECT_EQ(socket_error_name(EMFILE), "ENOFILE");
  EXPECT_EQ(socket_error_name(ECANCELED), "ECANCELLED");
  // EDOM is a mathematical error, used here as an errno value that has no name of its own in the
  // mapping.
  EXPECT_EQ(socket_error_name(EDOM), "EOTHER");
  EXPECT_EQ(resolver_error_name(EAI_NONAME, 0), "HOSTNOTFOUND");
  EXPECT_EQ(resolver_error_name(EAI_AGAIN, 0), "TRYAGAIN");
  EXPECT_EQ(resolver_error_name(EAI_FAIL, 0), "NORECOVERY");
  // EAI_SYSTEM means that the cause is in errno, so here the second argument decides the name. The
  // other resolver codes are passed with 0.
  EXPECT_EQ(resolver_error_name(EAI_SYSTEM, ENOMEM), "ENOMEM");
}

// Both servers reply, but one then closes and the other keeps the connection open. The stream must
// tell these endings apart as closed and timeout, after delivering the reply in each case.
TEST(SystemNetwork, PlainStreamCarriesBytesAndReportsCloseAndSilence) {
  LoopbackServer closing({.reply = {{"reply and close"}}});
  LoopbackServer silent(
      {.reply = {{"reply then silence"}}, .read_request = false, .close_after_reply = false});
  auto network = make_system_network();

  Connection first = network->open({"127.0.0.1", closing.port(), false, "", {}}, kShortWaitMs);
  ASSERT_NE(first.stream, nullptr) << first.error;
  EXPECT_TRUE(first.stream->send_all("GET / HTTP/1.1\r\n\r\n"));
  Drained closed = drain(*first.stream);
  EXPECT_EQ(closed.bytes, "reply and close");
  EXPECT_EQ(closed.end, Stream::Status::closed);

  // Connects by name, where the first connection used a numeric address, so the lookup is
  // exercised too.
  Connection second = network->open({"localhost", silent.port(), false, "", {}}, kShortWaitMs);
  ASSERT_NE(second.stream, nullptr) << second.error;
  Drained timed_out = drain(*second.stream);
  EXPECT_EQ(timed_out.bytes, "reply then silence");
  EXPECT_EQ(timed_out.end, Stream::Status::timeout);
  // A receive that timed out leaves the stream usable: the peer is still there and can be sent to.
  EXPECT_TRUE(second.stream->send_all("bye"));
  second.stream.reset();  // the silent server waits for this close
  EXPECT_EQ(silent.finish().received, "bye");
  EXPECT_EQ(closing.finish().received, "GET / HTTP/1.1\r\n\r\n");
}

// Gives each TLS test two separate authorities. The client is handed the file of the first, so a
// certificate issued by the second is well formed but has no trusted issuer.
class SystemNetworkTls : public ::testing::Test {
 protected:
  // Declared before the authorities because they are constructed with its path, and members are
  // initialized in order of declaration and destroyed in reverse.
  test::TempDir dir;
  test::TestCa ca{dir.path(), "good"};
  test::TestCa stranger{dir.path(), "stranger"};
  std::unique_ptr<Network> network = make_system_network();
};

TEST_F(SystemNetworkTls, VerifiedServerByNameOrAddressCarriesTheExchange) {
  // Holds both the name and the address, so that either way of naming the host in the loop below
  // can be verified.
  test::TestCertificate good = ca.issue("server", {"localhost"}, {"127.0.0.1"});
  // A record carries at most 16384 bytes of plaintext, so this body takes at least 19 of them.
  const std::string body(300000, 'x');  // larger than one TLS record
  const std::string request =
      "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  for (const char* host : {"localhost", "127.0.0.1"}) {
    LoopbackServer server({.reply = {{"HTTP/1.1 200 OK\r\n\r\nanswer"}},
                           .cert_file = good.cert_file,
                           .key_file = good.key_file});
    Connection connection = network->open({host, server.port(), true, ca.ca_file(), {}}, 2000);
    ASSERT_NE(connection.stream, nullptr) << host << ": " << connection.error;
    EXPECT_TRUE(connection.stream->send_all(request)) << host;
    Drained reply = drain(*connection.stream);
    EXPECT_EQ(reply.bytes, "HTTP/1.1 200 OK\r\n\r\nanswer") << host;
    // The end of the TLS session has to show up as the same closed status a plain connection
    // gives.
    EXPECT_EQ(reply.end, Stream::Status::closed) << host;
    LoopbackServer::Outcome outcome = server.finish();
    EXPECT_TRUE(outcome.handshake_done) << host;
    EXPECT_EQ(outcome.received, request) << host;
  }
}

// Verification must fail before the application can send anything: open returns no stream, and the
// server sees a connection but neither a finished handshake nor any request bytes.
TEST_F(SystemNetworkTls, UnverifiableServerFailsTheConnectionAndGetsNothing) {
  test::TestCertificate other_name = ca.issue("other", {"other.example"}, {"127.0.0.2"});
  // The reverse: its name and address fit the server, but its issuer is not among the authorities
  // the client is given.
  test::TestCertificate untrusted = stranger.issue("untrusted", {"localhost"}, {"127.0.0.1"});
  struct Case {
    const char* what;
    test::TestCertificate certificate;
    std::string host;
    std::string ca_file;
    std::string error;
  };
  const Case cases[] = {
      {"another host name", other_name, "localhost", ca.ca_file(),
       "CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE (hostname mismatch)"},
      {"another address", other_name, "127.0.0.1", ca.ca_file(),
       "CERTIFICADO DEL SERVIDOR EMITIDO PARA OTRO NOMBRE (IP address mismatch)"},
      {"untrusted CA", untrusted, "localhost", ca.ca_file(),
       "CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE (unable to get local issuer "
       "certificate)"},
      {"no extra anchors", untrusted, "localhost", "",
       "CERTIFICADO DEL SERVIDOR SIN AUTORIDAD CONFIABLE (unable to get local issuer "
       "certificate)"},
  };
  for (const Case& c : cases) {
    LoopbackServer server({.reply = {{"HTTP/1.1 200 OK\r\n\r\nanswer"}},
                           .cert_file = c.certificate.cert_file,
                           .key_file = c.certificate.key_file});
    Connection connection = network->open({c.host, server.port(), true, c.ca_file, {}}, 2000);
    EXPECT_EQ(connection.stream, nullptr) << c.what;
    EXPECT_EQ(connection.error, c.error) << c.what;
    LoopbackServer::Outcome outcome = server.finish();
    // Shows that the TCP connection was made, so the error comes from the handshake and not from
    // reaching the server.
    EXPECT_TRUE(outcome.accepted) << c.what;
    EXPECT_FALSE(outcome.handshake_done) << c.what;
    EXPECT_EQ(outcome.received, "") << c.what;
  }
}

TEST_F(SystemNetworkTls, CaFileMustBeARegularFileReadBeforeConnecting) {
  // The port refuses connections: a connection attempt would end in ECONNREFUSED instead.
  test::ReservedPort refusing;
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. The kind of file therefore has to be found out without such an open.
  const std::string fifo = dir.file("fifo.pem");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string ca_file;
    std::string error;
  } cases[] = {
      {dir.file("missing.pem"), "NO SE PUEDE LEER EL ARCHIVO DE CERTIFICADOS ca_file"},
      {dir.write("empty.pem", "no certificate here\n"),
       "NO SE PUEDE LEER EL ARCHIVO DE CERTIFICADOS ca_file"},
      // used to hang waiting for a writer
      {fifo, "EL ARCHIVO DE CERTIFICADOS ca_file NO ES UN ARCHIVO COMUN"},
      {dir.mkdir("folder.pem"), "EL ARCHIVO DE CERTIFICADOS ca_file NO ES UN ARCHIVO COMUN"},
  };
  for (const auto& c : cases) {
    Connection connection =
        network->open({"127.0.0.1", refusing.port(), true, c.ca_file, {}}, 2000);
    EXPECT_EQ(connection.stream, nullptr) << c.ca_file;
    // The message ends with the path in parentheses, so that the reader knows which file was
    // meant.
    EXPECT_EQ(connection.error, c.error + " (" + c.ca_file + ")") << c.ca_file;
  }
  // The control for the cases above: with a readable CA file the same port does give ECONNREFUSED,
  // so their errors arose before any connection was tried.
  Connection control = network->open({"127.0.0.1", refusing.port(), true, ca.ca_file(), {}}, 2000);
  EXPECT_EQ(control.error, "ECONNREFUSED");
}

TEST_F(SystemNetworkTls, PeerGoneWhileSendingFailsTheSendAndNothingElse) {
  // Writing to a closed connection raises SIGPIPE unless the stream prevents it; the process
  // would end here.
  test::TestCertificate good = ca.issue("server", {"localhost"}, {});
  for (bool tls : {false, true}) {
    // Sends no reply and does not wait for a request, so the connection ends soon after it is
    // made. Without certificate files the server speaks plain TCP.
    LoopbackServer gone({.read_request = false,
                         .cert_file = tls ? good.cert_file : "",
                         .key_file = tls ? good.key_file : ""});
    Connection connection = network->open({"localhost", gone.port(), tls, ca.ca_file(), {}}, 2000);
    ASSERT_NE(connection.stream, nullptr) << connection.error;
    // Waits for the server to be done before anything is sent, so that the sends below meet a peer
    // that has gone.
    gone.finish();
    EXPECT_EQ(drain(*connection.stream).bytes, "") << tls;
    // The system may accept a first write before it learns that the peer is gone. With 4 MiB (4 <<
    // 20 = 4194304 bytes) the sending goes on long enough to meet the error.
    EXPECT_FALSE(connection.stream->send_all(std::string(4 << 20, 'x'))) << tls;
    File file = File::open_read(dir.write("gone.bin", std::string(4 << 20, 'y')));
    // Sending a file is a separate operation of the stream, so it needs its own check that the
    // process survives and the call returns false.
    EXPECT_FALSE(connection.stream->send_file(file, 4 << 20)) << tls;
  }
}

TEST_F(SystemNetworkTls, FileIsSentFromItsStartAsFarAsAskedOrAsItGoes) {
  test::TestCertificate good = ca.issue("server", {"localhost"}, {});
  std::string content;
  // Running numbers make each stretch of the content different, so a block that is lost, repeated
  // or out of place changes the comparison. The size passes 3 MiB.
  for (int i = 0; content.size() < (3 << 20); ++i) content += std::to_string(i) + "|\r\n";
  // The explicit length 2 keeps the zero byte, at which a conversion from a plain literal would
  // stop. These last bytes show that the content is not handled as text.
  content += std::string("\0\xFF", 2);
  const std::string path = dir.write("content.bin", content);
  // size is what send_file is asked for and sent is what must arrive. Asking for 5000 bytes more
  // than the file holds still succeeds and sends the whole file. 100001 is no multiple of a usual
  // block size: it is 24 blocks of 4096 and 1697 bytes more.
  const struct {
    const char* what;
    std::uint64_t size;
    std::string sent;
  } cases[] = {
      {"whole file, over many socket buffers", content.size(), content},
      {"first bytes", 100001, content.substr(0, 100001)},
      {"file shorter than asked", content.size() + 5000, content},
      {"nothing", 0, ""},
  };
  for (bool tls : {false, true}) {
    for (const auto& c : cases) {
      // The length announced is that of the bytes that will really arrive, not the size asked for,
      // which is 5000 larger in the third case.
      const std::string head =
          "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(c.sent.size()) + "\r\n\r\n";
      LoopbackServer server({.reply = {{"HTTP/1.1 200 OK\r\n\r\n"}},
                             .cert_file = tls ? good.cert_file : "",
                             .key_file = tls ? good.key_file : ""});
      Connection connection =
          network->open({"localhost", server.port(), tls, ca.ca_file(), {}}, 2000);
      ASSERT_NE(connection.stream, nullptr) << connection.error;
      File file = File::open_read(path);
      char skipped[10];
      ASSERT_EQ(file.read(skipped, sizeof skipped), sizeof skipped);  // the position is ignored
      EXPECT_TRUE(connection.stream->send_all(head)) << c.what << tls;
      EXPECT_TRUE(connection.stream->send_file(file, c.size)) << c.what << tls;
      drain(*connection.stream);
      // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of content.
      EXPECT_TRUE(server.finish().received == head + c.sent) << c.what << tls;
    }
  }
}

TEST(SystemNetwork, FileSendToAPeerThatNeverReadsEndsWithTheWait) {
  // The connection is made, but what is sent only fills its buffers.
  IdleListener listener(1);
  test::TempDir dir;
  auto network = make_system_network();
  Connection connection =
      network->open({"127.0.0.1", listener.port(), false, "", {}}, kShortWaitMs);
  ASSERT_NE(connection.stream, nullptr) << connection.error;
  // 32 MiB is meant to exceed what the socket buffers of both ends hold together. A file that
  // fitted in them would be accepted in full and the send would succeed.
  File file = File::open_read(dir.write("big.bin", std::string(32 << 20, 'z')));
  EXPECT_FALSE(connection.stream->send_file(file, 32 << 20));
}

TEST_F(SystemNetworkTls, ServerThatNeverHandshakesIsATimeout) {
  // The connection is left open, because a close would end the handshake with another error before
  // the wait runs out.
  LoopbackServer mute({.close_after_reply = false});  // plain: never answers the hello
  Connection connection =
      network->open({"127.0.0.1", mute.port(), true, ca.ca_file(), {}}, kShortWaitMs);
  EXPECT_EQ(connection.stream, nullptr);
  // The TCP connection succeeds here, so the message names the TLS negotiation, unlike the bare
  // "Timeout" of a connection that is never established.
  EXPECT_EQ(connection.error, "EL SERVIDOR NO RESPONDIO LA NEGOCIACION TLS A TIEMPO (Timeout)");
}

}  // namespace
}  // namespace zorpcot
