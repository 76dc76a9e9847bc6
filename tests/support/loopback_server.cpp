/*
 * Plays a scripted reply to a single client over a loopback socket, in plain TCP or TLS. The
 * constructor binds and listens before it starts the thread, so a client can connect as soon as it
 * knows the port. The thread waits for that client, does the TLS handshake if a certificate is
 * set, reads the request, sends the steps and closes. It fills outcome_ without a lock, so
 * finish() joins the thread before it copies the result.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace zorpcot::test {
namespace {

constexpr int kGiveUpMs = 10000;

// The connection's reads and writes, plain or TLS.
class Link {
 public:
  Link(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  int read(char* buffer, int size) {
    if (ssl_) return SSL_read(ssl_, buffer, size);
    return static_cast<int>(::recv(fd_, buffer, static_cast<std::size_t>(size), 0));
  }
  // False once the client has gone.
  bool write(const std::string& bytes) {
    // SSL_write gives no dependable success for zero bytes, which would look like a lost client;
    // returning early lets an empty step serve as a pure pause.
    if (bytes.empty()) return true;
    if (ssl_) return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) > 0;
    // MSG_NOSIGNAL turns a send to a closed peer into an error return; the default SIGPIPE would
    // end the whole test process.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

 private:
  int fd_;
  SSL* ssl_;
};

std::size_t content_length(const std::string& head) {
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The leading line break ties the match to the start of a header line, so "X-Content-Length:" is
  // not taken for it. The 17 skipped below is that break (2) plus "content-length:" (15).
  std::size_t at = lower.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// Reads the head and the Content-Length body into received.
void read_request(Link& link, std::string& received) {
  char piece[16384];
  std::size_t head_end;
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    int count = link.read(piece, sizeof piece);
    if (count <= 0) return;
    received.append(piece, static_cast<std::size_t>(count));
  }
  // Body bytes that arrived together with the head are already in received, so the goal is a total
  // size: a head of 100 bytes and a length of 20 give 100 + 4 + 20 = 124.
  std::size_t total = head_end + 4 + content_length(received.substr(0, head_end));
  while (received.size() < total) {
    int count = link.read(piece, sizeof piece);
    if (count <= 0) return;
    received.append(piece, static_cast<std::size_t>(count));
  }
}

}  // namespace

LoopbackServer::LoopbackServer(Script script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which asks the kernel for a free one; getsockname writes the chosen port
  // back into address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // serve() uses listener_, so the thread must end before the socket is closed.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

LoopbackServer::Outcome LoopbackServer::finish() {
  if (thread_.joinable()) thread_.join();
  return outcome_;
}

void LoopbackServer::serve() {
  pollfd waiting{listener_, POLLIN, 0};
  // The time limit lets a join return even if no client ever connects; outcome_ then keeps its
  // defaults.
  if (::poll(&waiting, 1, kGiveUpMs) != 1) return;
  int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  outcome_.accepted = true;
  timeval give_up{kGiveUpMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &give_up, sizeof give_up);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &give_up, sizeof give_up);

  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  if (!script_.cert_file.empty()) {
    context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(context, script_.cert_file.c_str());
    SSL_CTX_use_PrivateKey_file(context, script_.key_file.c_str(), SSL_FILETYPE_PEM);
    if (script_.max_tls_version != 0) {
      // An old server: the old versions need the library's lowest security level.
      SSL_CTX_set_security_level(context, 0);
      SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
      SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
      SSL_CTX_set_max_proto_version(context, script_.max_tls_version);
    }
    ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    outcome_.handshake_done = SSL_accept(ssl) == 1;
  }
  if (!ssl || outcome_.handshake_done) {
    Link link(fd, ssl);
    if (script_.read_request) read_request(link, outcome_.received);
    bool client_there = true;
    for (const Step& step : script_.reply) {
      // client_there outlives the step, so after a failed send the remaining steps neither pause
      // nor send.
      for (int i = 0; i < step.repeat && client_there; ++i) {
        if (step.pause_ms > 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(step.pause_ms));
        }
        client_there = link.write(step.bytes);
      }
    }
    if (!script_.close_after_reply) {
      char piece[4096];
      int count;
      // Ends when the client closes or the receive timeout strikes; what arrives here also counts
      // as received.
      while ((count = link.read(piece, sizeof piece)) > 0) {
        outcome_.received.append(piece, static_cast<std::size_t>(count));
      }
    }
    if (ssl) SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  SSL_CTX_free(context);
  ::close(fd);
}

}  // namespace zorpcot::test
