// The built zorpcot against peers and files that try to make it run forever, eat the
// machine's memory or give away the password: a dripping or endless server, an old TLS
// server, a CA file that is a FIFO, a 2 GB input file without rows, a core dump; and the
// built cot-sandbox against a dripping client and an oversized upload.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/background_process.h"
#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/loopback_port.h"
#include "support/loopback_server.h"
#include "support/process.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

namespace zorpcot {
namespace {

using test::LoopbackServer;
using test::slurp;

// Passed both in the run argument and to the sandbox, so the two agree. It must hold no comma,
// since argument() splices it into a comma-separated list.
const std::string kPassword = "hostile-Secret 7";
// Far above what a run needs, far below what an unbounded reply or input file would take.
constexpr long kMemoryCeilingKib = 96 * 1024;

// A run with one shipment's input files in place. Both files are needed: a run that misses either
// one ends with a notice before it contacts any server.
struct Binary : test::BinaryRun {
  Binary() {
    dir.write("in/zorpcotcabe.csv", test::header_line("091R", "A1"));
    dir.write("in/zorpcotarti.csv", "A1,P001,1,1200.50,KG,HARINA,kg,1\r\n");
  }

  // The installation values must be written before the program starts. Mode 0 goes with a
  // test_host, mode 1 with a production_host.
  test::ProcessResult zorpcot(int mode, const test::InstallationValues& installation) {
    install(installation);
    return run({argument(mode)});
  }

  // For mode 0 this gives "0,B,,<password>,S,<in>,<out>,N": jurisdiction B, an empty third
  // position, silent, the two folders, and no printing.
  std::string argument(int mode) const {
    return std::to_string(mode) + ",B,," + kPassword + ",S," + in + "," + out + ",N";
  }

  // The run took the connection-failure path with this description and left no result.
  void expect_connection_failure(const std::string& description) const {
    // The whole file is compared, so one more or one missing line fails as well as a different
    // description.
    EXPECT_EQ(slurp(out + "zorpcoterro.txt"),
              "ERROR DE CONEXION: " + description + "\r\nERROR AL TRAMITAR EL COT\r\n");
    EXPECT_FALSE(test::exists(out + "cotrespuesta.xml"));
    EXPECT_FALSE(test::exists(out + "zorpcot.csv"));
  }
};

// extra_lines goes into the installation as it is, so each setting in it brings its own line end;
// "" adds none.
test::InstallationValues test_host(int port, const std::string& extra_lines) {
  test::InstallationValues installation;
  installation.test_host = "127.0.0.1:" + std::to_string(port);
  installation.extra_lines = extra_lines;
  return installation;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first server drips header lines and the second drips a body that promised 100000 bytes, so
// neither reply is ever complete. Each drip would go on for about 60 seconds; only a bound on the
// whole exchange, here 3 seconds, can end the run sooner.
TEST(HostilePeer, DrippingServerIsCutOffAtTheExchangeBound) {
  // One byte of reply every second keeps every single 5000 ms wait alive for good.
  const std::vector<LoopbackServer::Step> drips[] = {
      {{"HTTP/1.1 200 OK\r\n"}, {"X-Drip: 1\r\n", 1000, 60}},
      {{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"}, {"<", 1000, 60}},
  };
  for (const auto& drip : drips) {
    Binary run;
    LoopbackServer server({.reply = drip});
    const auto start = std::chrono::steady_clock::now();
    const test::ProcessResult result =
        run.zorpcot(0, test_host(server.port(), "exchange_timeout_seconds = 3\n"));
    // Generous: proves that the run ended long before the server would have.
    EXPECT_LT(seconds_since(start), 30.0);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    run.expect_connection_failure(
        "TIEMPO MAXIMO DEL INTERCAMBIO AGOTADO (exchange_timeout_seconds = 3)");
    // The upload had arrived, so the time ran out while waiting for the reply and not before the
    // request was sent.
    EXPECT_NE(server.finish().received.find("Content-Disposition"), std::string::npos);
  }
}

// Three replies without an end: a body of no stated length, chunks with no closing zero chunk, and
// a single header line. Each block is 1 MiB (hex 100000 in the chunk size is 1048576, the length
// of the string), sent up to 1024 times, so 1 GiB in all against a limit of 8 MiB. The message is
// the same whichever limit is hit.
TEST(HostilePeer, EndlessReplyStaysUnderTheMemoryCeiling) {
  const std::string endless(1 << 20, 'x');
  const std::vector<LoopbackServer::Step> replies[] = {
      {{"HTTP/1.1 200 OK\r\n\r\n"}, {endless, 0, 1024}},
      {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"},
       {"100000\r\n" + endless + "\r\n", 0, 1024}},
      {{"HTTP/1.1 200 OK\r\nX-Endless: "}, {endless, 0, 1024}},
  };
  for (const auto& reply : replies) {
    Binary run;
    LoopbackServer server({.reply = reply});
    const test::ProcessResult result =
        run.zorpcot(0, test_host(server.port(), "max_reply_mib = 8\n"));
    EXPECT_EQ(result.exit_status, 0) << result.err;
    run.expect_connection_failure(
        "RESPUESTA DEL SERVICIO DEMASIADO GRANDE (max_reply_mib = 8, line limit 64 KiB)");
    // The ceiling of 98304 KiB leaves ample room for the 8 MiB allowed, while a run that kept the
    // full 1 GiB would exceed it more than ten times over.
    EXPECT_LT(result.peak_memory_kib, kMemoryCeilingKib);
    server.finish();
  }
}

// Each version is tried twice: first by a lenient client made here, then by zorpcot. Without the
// first part, a server unable to speak the old version at all would make zorpcot's refusal look
// proven.
TEST(HostilePeer, OldTlsServerGetsNoRequest) {
  Binary run;
  test::TestCa ca(run.dir.mkdir("ca"), "agency");
  const test::TestCertificate certificate = ca.issue("server", {"localhost"}, {"127.0.0.1"});
  for (const int version : {TLS1_VERSION, TLS1_1_VERSION}) {
    const LoopbackServer::Script script{.reply = {{"HTTP/1.1 200 OK\r\n\r\n<a/>"}},
                                        .cert_file = certificate.cert_file,
                                        .key_file = certificate.key_file,
                                        .max_tls_version = version};
    {
      // The server does speak this version to a client that still accepts it.
      LoopbackServer server(script);
      SSL_CTX* context = SSL_CTX_new(TLS_client_method());
      // OpenSSL's defaults may refuse TLS 1.0 and 1.1 on the client's side. Security level 0,
      // ciphers to match and a lowered minimum version keep this client from being the one that
      // says no.
      SSL_CTX_set_security_level(context, 0);
      SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
      SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      SSL* ssl = SSL_new(context);
      SSL_set_fd(ssl, fd);
      EXPECT_EQ(SSL_connect(ssl), 1) << version;
      EXPECT_EQ(SSL_version(ssl), version);
      SSL_write(ssl, "x", 1);
      // SSL_set_fd leaves the descriptor with the caller, so freeing the SSL object does not close
      // the socket; that is done separately.
      SSL_free(ssl);
      ::close(fd);
      SSL_CTX_free(context);
      server.finish();
    }
    LoopbackServer server(script);
    test::InstallationValues installation;
    // The certificate names localhost and its CA is the one configured, so the protocol version is
    // left as the reason for the handshake to fail.
    installation.production_host = "localhost:" + std::to_string(server.port());
    installation.ca_file = ca.ca_file();
    // Both versions share one Binary. Without this, the error file of the TLS 1.0 pass could
    // satisfy the check in the TLS 1.1 pass. On the first pass there is nothing to remove, which
    // is no error.
    std::filesystem::remove(run.out + "zorpcoterro.txt");

    const test::ProcessResult result = run.zorpcot(1, installation);

    EXPECT_EQ(result.exit_status, 0) << result.err;
    const LoopbackServer::Outcome outcome = server.finish();
    // Taken together: the run did connect, the handshake never finished, and no byte of the
    // request, password included, reached the server.
    EXPECT_TRUE(outcome.accepted) << version;
    EXPECT_FALSE(outcome.handshake_done) << version;
    EXPECT_EQ(outcome.received, "") << version;
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt")
                  .rfind("ERROR DE CONEXION: FALLO LA NEGOCIACION TLS CON EL SERVIDOR (", 0),
              0u)
        << slurp(run.out + "zorpcoterro.txt");
    EXPECT_FALSE(test::exists(run.out + "cotrespuesta.xml"));
  }
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody does
// here. A program that simply opened its CA file would hang, and this test with it.
TEST(HostilePeer, CaFileThatIsAFifoEndsTheRunBeforeConnecting) {
  Binary run;
  const std::string fifo = run.dir.file("ca.pem");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test::ReservedPort refusing;  // a connection attempt would say ECONNREFUSED
  test::InstallationValues installation;
  installation.production_host = "127.0.0.1:" + std::to_string(refusing.port());
  installation.ca_file = fifo;

  const test::ProcessResult result = run.zorpcot(1, installation);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  run.expect_connection_failure("EL ARCHIVO DE CERTIFICADOS ca_file NO ES UN ARCHIVO COMUN (" +
                                run.system.program_path(fifo) + ")");
}

// The real user id of the running zorpcot and the owner of its /proc/<pid>/status ({-1, -1}
// until zorpcot runs).
std::pair<long, long> process_and_proc_owner(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat status {};
  if (::stat((proc + "/status").c_str(), &status) != 0) return {-1, -1};
  const std::string text = slurp(proc + "/status");
  const std::size_t at = text.find("\nUid:\t");
  // Under setpriv the same pid first carries setpriv's name, so the name is checked before the
  // owner counts. A process that ended after the stat call has no Uid line to find and also gives
  // {-1, -1}.
  if (at == std::string::npos || text.find("Name:\tzorpcot") != 0) return {-1, -1};
  // The six characters skipped are the line end, "Uid:" and the tab. Four ids follow, and stol
  // stops after the first, the real one.
  return {std::stol(text.substr(at + 6)), static_cast<long>(status.st_uid)};
}

TEST(HostilePeer, RunningProcessIsNotDumpableAndWritesNoCoreFile) {
  Binary run;
  // The server reads the request and stays silent: the run waits for the answer meanwhile,
  // until the exchange's bound.
  LoopbackServer server({.close_after_reply = false});
  // The bound of 8 seconds outlasts the 4 seconds of polling below, so the process is still alive
  // while its /proc entry is read.
  run.install(test_host(server.port(), "exchange_timeout_seconds = 8\n"));
  // The kernel hands the files of a process's /proc entry to root when it is not dumpable:
  // seen only from a run under another user, so a test running as root starts it as nobody.
  std::string program = ZORPCOT_BINARY;
  std::vector<std::string> arguments = {run.argument(0)};
  if (::geteuid() == 0) {
    // The files were created by root and user 65534 must read and write them. The iterator does
    // not visit the top folder itself, hence the separate call after the loop.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.dir.path())) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    }
    std::filesystem::permissions(run.dir.path(), std::filesystem::perms::all);
    arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                 ZORPCOT_BINARY,  run.argument(0)};
    program = "/usr/bin/setpriv";
  }
  test::BackgroundProcess zorpcot(program, arguments, run.environment, run.dir.path());

  std::pair<long, long> owners{-1, -1};
  const auto start = std::chrono::steady_clock::now();
  // The program already bears its name shortly before it can have made itself non-dumpable, so one
  // look could come too early. The loop ends once the owner is root, or after 4 seconds for the
  // checks below to fail.
  while (seconds_since(start) < 4 && (owners.first < 0 || owners.second != 0)) {
    owners = process_and_proc_owner(zorpcot.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // For a process of root the /proc files belong to root in any case, so user 0 would prove
  // nothing; -1 means zorpcot was never seen running.
  ASSERT_GT(owners.first, 0) << "the run did not start as another user";
  EXPECT_EQ(owners.second, 0) << "the process is dumpable";
  const std::string limits = slurp("/proc/" + std::to_string(zorpcot.pid()) + "/limits");
  // Both columns, the soft and the hard limit, must be 0: with a hard limit of 0 an unprivileged
  // process cannot raise the soft one again.
  EXPECT_NE(limits.find("Max core file size        0                    0"), std::string::npos)
      << limits;
  EXPECT_EQ(zorpcot.wait_for_exit(20000), 0) << zorpcot.errors();
  server.finish();
}

TEST(HostileInput, TwoGigabytesWithoutRowsCostLittleMemory) {
  Binary run;
  const std::string header = run.in + "zorpcotcabe.csv";
  {
    // Opened without O_CREAT, as the constructor has already written the file; O_TRUNC drops its
    // valid row, so only NUL bytes remain.
    const int fd = ::open(run.system.local_path(header).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The off_t makes the shift 64 bits wide: 2 << 30 is 2147483648, one more than a 32-bit int
    // can hold.
    ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);  // sparse: NUL bytes taking no disk
    ::close(fd);
  }
  run.install({});

  const test::ProcessResult result = run.run({run.argument(0)});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
            "LINEA 1 DE " + header + ": SIN FIN DE LINEA CR LF\r\n");
  EXPECT_LT(result.peak_memory_kib, kMemoryCeilingKib);
}

TEST(HostileClient, DrippingClientDoesNotHoldUpTheSandbox) {
  Binary run;
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {}, kPassword);
  const int drip = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(sandbox.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(drip, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Sixteen bytes of a request line that never ends. The socket stays open until the checks are
  // over, so the sandbox has this client pending during the whole run.
  ASSERT_EQ(::send(drip, "POST /Transporte", 16, MSG_NOSIGNAL), 16);

  const test::ProcessResult result = run.zorpcot(0, test_host(sandbox.port(), ""));

  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The log comes from another process, so the test waits for the entry instead of reading it at
  // once.
  EXPECT_NE(sandbox.wait_for_log("POST").find("shipments=1 -> accepted=1"), std::string::npos)
      << sandbox.log();
  EXPECT_EQ(slurp(run.out + "zorpcot.csv").rfind("NUEVO COT    ,091R0001", 0), 0u);
  ::close(drip);
}

// An upload over 600 bytes is refused with a proper HTTP answer, so this is not a connection
// failure: the reply is kept in cotrespuesta.xml and its text reaches the error file, but no
// zorpcot.csv is left.
TEST(HostileClient, OversizedUploadGetsAnErrorAnswer) {
  Binary run;
  test::CotSandbox sandbox(run.dir.mkdir("sandbox"), {"--max-upload", "600"}, kPassword);

  const test::ProcessResult result = run.zorpcot(0, test_host(sandbox.port(), ""));

  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string log = sandbox.wait_for_log("POST");
  EXPECT_NE(log.find(" over the limit of 600 -> 413 error: ARCHIVO DEMASIADO GRANDE"),
            std::string::npos)
      << sandbox.log();
  EXPECT_NE(slurp(run.out + "cotrespuesta.xml").find("<mensajeError>ARCHIVO DEMASIADO GRANDE<"),
            std::string::npos);
  const std::string errors = slurp(run.out + "zorpcoterro.txt");
  // Only the start is compared; what follows "ARCHIVO ENVIADO: " is left open.
  EXPECT_EQ(errors.rfind("RESPUESTA DEL SERVICIO: HTTP 413 Payload Too Large\r\n"
                         "ARCHIVO DEMASIADO GRANDE\r\nARCHIVO ENVIADO: ",
                         0),
            0u)
      << errors;
  EXPECT_FALSE(test::exists(run.out + "zorpcot.csv"));
}

}  // namespace
}  // namespace zorpcot
