#include "platform/posix/tls_stream.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/posix/socket_error_name.h"
#include "platform/posix/socket_wait.h"

namespace zorpcot::posix {
namespace {

struct ContextFree {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using ContextPtr = std::unique_ptr<SSL_CTX, ContextFree>;
using SslPtr = std::unique_ptr<SSL, SslFree>;

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the peer has gone.
// While one of these lives, SIGPIPE is blocked for this thread and a SIGPIPE raised meanwhile
// is consumed, so a broken connection shows as a failed call instead of ending the process.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask_);
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      timespec zero{0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &zero) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_mask_;
  bool was_pending_ = false;
};

enum class Step { done, again, closed, timeout, failed };

// After an OpenSSL call that returned result: wait for what the library asks for, or classify.
Step after_call(SSL* ssl, int result, int fd, const Deadline& deadline) {
  switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_NONE:
      return Step::done;
    case SSL_ERROR_ZERO_RETURN:
      return Step::closed;
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE: {
      short events = SSL_want_read(ssl) ? POLLIN : POLLOUT;
      switch (wait_for(fd, events, deadline)) {
        case WaitResult::ready:
          return Step::again;
        case WaitResult::timeout:
          return Step::timeout;
        case WaitResult::failed:
          return Step::failed;
      }
      return Step::failed;
    }
    default:
      return Step::failed;
  }
}

class TlsStream final : public Stream {
 public:
  TlsStream(Socket socket, ContextPtr context, SslPtr ssl, int timeout_ms)
      : socket_(std::move(socket)),
        context_(std::move(context)),
        ssl_(std::move(ssl)),
        timeout_ms_(timeout_ms) {}

  ~TlsStream() override {
    SigpipeGuard guard;
    SSL_shutdown(ssl_.get());  // sends close_notify when it can; never waits for the peer
  }

  bool send_all(std::string_view bytes) override {
    SigpipeGuard guard;
    Deadline deadline(timeout_ms_);
    while (!bytes.empty()) {
      ERR_clear_error();
      std::size_t written = 0;
      int result = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (result == 1) {
        bytes.remove_prefix(written);
        deadline = Deadline(timeout_ms_);
        continue;
      }
      if (after_call(ssl_.get(), result, socket_.fd(), deadline) != Step::again) return false;
    }
    return true;
  }

  Received receive(char* buffer, std::size_t size) override {
    SigpipeGuard guard;
    Deadline deadline(timeout_ms_);
    for (;;) {
      ERR_clear_error();
      std::size_t count = 0;
      int result = SSL_read_ex(ssl_.get(), buffer, size, &count);
      if (result == 1) return {Status::data, count};
      switch (after_call(ssl_.get(), result, socket_.fd(), deadline)) {
        case Step::again:
          continue;
        case Step::closed:
          return {Status::closed, 0};
        case Step::timeout:
          return {Status::timeout, 0};
        default:
          return {Status::failed, 0};
      }
    }
  }

 private:
  Socket socket_;
  ContextPtr context_;
  SslPtr ssl_;
  int timeout_ms_;
};

bool is_ip_literal(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// The short description of a failed handshake.
std::string handshake_failure(SSL* ssl, int result, Step step) {
  if (step == Step::timeout) return "TLS: handshake Timeout";
  long verify = SSL_get_verify_result(ssl);
  if (verify != X509_V_OK) {
    return std::string("TLS: certificate verify failed (") + X509_verify_cert_error_string(verify) +
           ")";
  }
  unsigned long error = ERR_peek_last_error();
  if (error != 0) {
    const char* reason = ERR_reason_error_string(error);
    return std::string("TLS: handshake failed (") + (reason ? reason : "unknown") + ")";
  }
  if (SSL_get_error(ssl, result) == SSL_ERROR_SYSCALL && errno != 0) {
    return "TLS: " + socket_error_name(errno);
  }
  return "TLS: connection closed during handshake";
}

Connection tls_failure(std::string description) {
  return Connection{nullptr, std::move(description)};
}

// The client context: default versions and ciphers, peer verification, system roots plus
// the optional extra anchors.
ContextPtr make_context(const std::string& ca_file, std::string& error) {
  ContextPtr context(SSL_CTX_new(TLS_client_method()));
  if (!context) {
    error = "TLS: cannot create the context";
    return nullptr;
  }
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  // A server that closes without close_notify ends the body like a plain close does.
  SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_default_verify_paths(context.get());
  if (!ca_file.empty() &&
      SSL_CTX_load_verify_locations(context.get(), ca_file.c_str(), nullptr) != 1) {
    error = "TLS: cannot read the CA file";
    return nullptr;
  }
  return context;
}

// Names the peer to check: IP literals by address (they cannot be sent as SNI), names by
// DNS name with SNI.
bool set_peer_name(SSL* ssl, const std::string& host) {
  if (is_ip_literal(host)) {
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
  }
  return SSL_set1_host(ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
}

}  // namespace

Connection tls_handshake(Socket socket, const std::string& host, const std::string& ca_file,
                         int timeout_ms) {
  ERR_clear_error();
  std::string error;
  ContextPtr context = make_context(ca_file, error);
  if (!context) return tls_failure(error);
  SslPtr ssl(SSL_new(context.get()));
  if (!ssl || SSL_set_fd(ssl.get(), socket.fd()) != 1)
    return tls_failure("TLS: cannot create the session");
  if (!set_peer_name(ssl.get(), host)) return tls_failure("TLS: invalid host name");

  SigpipeGuard guard;
  Deadline deadline(timeout_ms);
  for (;;) {
    ERR_clear_error();
    errno = 0;
    int result = SSL_connect(ssl.get());
    if (result == 1) break;
    Step step = after_call(ssl.get(), result, socket.fd(), deadline);
    if (step != Step::again) return tls_failure(handshake_failure(ssl.get(), result, step));
  }
  auto stream = std::make_unique<TlsStream>(std::move(socket), std::move(context), std::move(ssl),
                                            timeout_ms);
  return Connection{std::move(stream), ""};
}

}  // namespace zorpcot::posix
