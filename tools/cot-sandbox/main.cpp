// cot-sandbox: a local stand-in of the agency's COT service (see --help).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sandbox_http.h"
#include "sandbox_options.h"
#include "service_stand_in.h"

namespace {

using namespace zorpcot::sandbox;

// One line on standard output, control characters shown as "?", flushed at once.
void log_line(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "cot-sandbox: %s\n", message.c_str());
  return 2;
}

// A socket listening on the address and port; -1 on failure (errno set).
int listen_on(const std::string& address, int port, int& bound_port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(fd, 16) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  socklen_t length = sizeof where;
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  bound_port = ntohs(where.sin_port);
  return fd;
}

// Writes the port beside the file and renames it into place, so a reader never sees half.
bool write_port_file(const std::string& path, int port) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << port << "\n";
    if (!out) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

SSL_CTX* server_context(const Options& options, std::string& error) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context != nullptr &&
      SSL_CTX_use_certificate_chain_file(context, options.cert_file.c_str()) == 1 &&
      SSL_CTX_use_PrivateKey_file(context, options.key_file.c_str(), SSL_FILETYPE_PEM) == 1 &&
      SSL_CTX_check_private_key(context) == 1) {
    return context;
  }
  unsigned long code = ERR_peek_last_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  error = "cannot use the certificate and key: " + std::string(reason ? reason : "unknown");
  SSL_CTX_free(context);
  return nullptr;
}

// Serves one connection; true when a request was answered.
bool serve(int fd, SSL_CTX* tls, ServiceStandIn& service, const Options& options) {
  Channel channel(fd, tls);
  if (!channel.handshake_error().empty()) {
    log_line("TLS handshake failed: " + channel.handshake_error());
    return false;
  }
  RequestRead read = read_request(channel, options.max_upload);
  if (read.outcome == RequestRead::Outcome::ended) {
    log_line("connection ended without a complete request");
    return false;
  }
  const bool complete = read.outcome == RequestRead::Outcome::complete;
  Handled handled = complete ? service.handle(read.request)
                             : service.refuse_too_large(read.request, read.declared);
  log_line(handled.log);
  std::this_thread::sleep_for(std::chrono::milliseconds(options.delay_ms));
  channel.write_all(reply_bytes(handled.status, handled.content_type, handled.body, options.framing,
                                options.chunk_size));
  if (!complete) channel.drain();
  return true;
}

// Connections served at once; more wait in the listening queue.
constexpr int kMaxClients = 64;

// Accepts connections and serves each on its own thread, so that a slow client holds up no
// other; with --once, returns after the first answered request.
void accept_loop(int listener, SSL_CTX* tls, ServiceStandIn& service, const Options& options) {
  std::atomic<int> active{0};
  std::atomic<bool> answered{false};
  while (!(options.once && answered)) {
    pollfd waiting{listener, POLLIN, 0};
    if (active >= kMaxClients || poll(&waiting, 1, 200) != 1) {
      if (active >= kMaxClients) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno != EINTR && errno != ECONNABORTED) {
        // Out of descriptors or memory: say so and give the system a moment, not a busy loop.
        log_line(std::string("accept failed: ") + std::strerror(errno));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      continue;
    }
    ++active;
    try {
      std::thread([=, &service, &options, &active, &answered] {
        if (serve(connection, tls, service, options)) answered = true;
        --active;
      }).detach();
    } catch (const std::system_error&) {
      --active;
      if (serve(connection, tls, service, options)) answered = true;  // no thread to spare
    }
  }
  // Let connections still being served finish before the process ends.
  while (active > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const char* password = std::getenv("COT_SANDBOX_PASSWORD");
  OptionsParse parse =
      parse_options(std::vector<std::string>(argv + 1, argv + argc), password ? password : "");
  if (parse.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (!parse.options) return fail(parse.error);
  const Options& options = *parse.options;

  SSL_CTX* tls = nullptr;
  if (!options.cert_file.empty()) {
    std::string error;
    tls = server_context(options, error);
    if (tls == nullptr) return fail(error);
  }
  int port = 0;
  int listener = listen_on(options.address, options.port, port);
  if (listener < 0)
    return fail("cannot listen on " + options.address + ": " + std::strerror(errno));
  if (!options.port_file.empty() && !write_port_file(options.port_file, port)) {
    return fail("cannot write the port file " + options.port_file);
  }
  log_line("listening " + options.address + ":" + std::to_string(port) +
           (tls ? " https" : " http"));

  ServiceStandIn service(options);
  accept_loop(listener, tls, service, options);
  close(listener);
  SSL_CTX_free(tls);
  return 0;
}
