/*
 * Runs a TLS client over a connected non-blocking socket, calling OpenSSL through the table loaded
 * at run time. tls_client_context comes first, since it loads the library that the other functions
 * use without a check. Its context goes to tls_handshake, which names the peer, drives SSL_connect
 * and hands socket, context and session to a TlsStream. Handshake, send and receive share one
 * pattern: clear the error queue, try the call, then let after_call wait for the socket or
 * classify the result.
 */
#include "platform/posix/tls_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/connection_failure.h"
#include "platform/posix/openssl_library.h"
#include "platform/posix/sigpipe_guard.h"
#include "platform/posix/socket_error_name.h"
#include "platform/posix/socket_wait.h"

namespace zorpcot::posix {
namespace {

// A deleter type, because the address of SSL_free is known only at run time. An SslPtr holding a
// session therefore needs the library to be loaded.
struct SslFree {
  void operator()(SSL* ssl) const { openssl().SSL_free(ssl); }
};
using SslPtr = std::unique_ptr<SSL, SslFree>;

// The outcome of one attempt; again means the socket became ready and the same call has to be
// repeated.
enum class Step { done, again, closed, timeout, failed };

// After an OpenSSL call that returned result: wait for what the library asks for, or classify.
Step after_call(SSL* ssl, int result, int fd, const Deadline& deadline) {
  // SSL_get_error also looks at this thread's error queue, where a stale entry would turn a plain
  // WANT_READ into a failure. That is why callers clear the queue before each attempt and call
  // this directly after it.
  switch (openssl().SSL_get_error(ssl, result)) {
    case SSL_ERROR_NONE:
      return Step::done;
    case SSL_ERROR_ZERO_RETURN:
      return Step::closed;
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE: {
      // The direction comes from the library, not from the caller's intent: a send can need
      // incoming TLS data first and then waits for POLLIN.
      short events = openssl().SSL_want(ssl) == SSL_READING ? POLLIN : POLLOUT;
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
  TlsStream(Socket socket, TlsContext context, SslPtr ssl, const ExchangeClock& clock)
      : socket_(std::move(socket)),
        context_(std::move(context)),
        ssl_(std::move(ssl)),
        clock_(clock) {}

  ~TlsStream() override {
    SigpipeGuard guard;
    openssl().SSL_shutdown(ssl_.get());  // sends close_notify when it can; never waits for the peer
  }

  bool send_all(std::string_view bytes) override {
    SigpipeGuard guard;
    Deadline deadline = clock_.next_wait();
    while (!bytes.empty()) {
      if (clock_.expired()) return false;
      openssl().ERR_clear_error();
      std::size_t written = 0;
      // A retry has to repeat the same data, and it does: bytes moves on only after a success.
      int result = openssl().SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (result == 1) {
        bytes.remove_prefix(written);
        deadline = clock_.next_wait();
        continue;
      }
      if (after_call(ssl_.get(), result, socket_.fd(), deadline) != Step::again) return false;
    }
    return true;
  }

  Received receive(char* buffer, std::size_t size, WaitLength wait) override {
    SigpipeGuard guard;
    // Not renewed on a retry, so TLS records that carry no data for the caller cannot stretch the
    // wait.
    const Deadline deadline = clock_.next_wait(wait);
    for (;;) {
      if (clock_.expired()) return {Status::expired, 0};
      openssl().ERR_clear_error();
      std::size_t count = 0;
      // Tried before any wait because the session may already hold decrypted bytes, which poll()
      // on the socket would not show.
      int result = openssl().SSL_read_ex(ssl_.get(), buffer, size, &count);
      if (result == 1) return {Status::data, count};
      switch (after_call(ssl_.get(), result, socket_.fd(), deadline)) {
        case Step::again:
          continue;
        case Step::closed:
          return {Status::closed, 0};
        case Step::timeout:
          return {clock_.expired() ? Status::expired : Status::timeout, 0};
        default:
          return {Status::failed, 0};
      }
    }
  }

 private:
  // Members are destroyed in reverse order, after the destructor body has sent its shutdown: the
  // session goes first, then the context, and the socket is closed last.
  Socket socket_;
  TlsContext context_;
  SslPtr ssl_;
  ExchangeClock clock_;
};

bool is_ip_literal(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// What a certificate verification result says about the server's certificate.
TlsFailure certificate_failure(long verify) {
  switch (verify) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return TlsFailure::expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return TlsFailure::not_yet_valid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return TlsFailure::other_name;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
      return TlsFailure::untrusted;
    case X509_V_ERR_CERT_REVOKED:
      return TlsFailure::revoked;
    default:
      return TlsFailure::rejected;
  }
}

// The description of a failed handshake.
std::string handshake_failure(SSL* ssl, int result, Step step) {
  // The most specific cause is tried first. A rejected certificate also leaves a general error in
  // OpenSSL's queue, so the verification result has to be read before the queue to report, say, an
  // expired certificate as such.
  if (step == Step::timeout)
    return tls_failure_description(TlsFailure::handshake_timeout, "Timeout");
  long verify = openssl().SSL_get_verify_result(ssl);
  if (verify != X509_V_OK) {
    return tls_failure_description(certificate_failure(verify),
                                   openssl().X509_verify_cert_error_string(verify));
  }
  unsigned long error = openssl().ERR_peek_last_error();
  if (error != 0) {
    const char* reason = openssl().ERR_reason_error_string(error);
    return tls_failure_description(TlsFailure::handshake, reason ? reason : "unknown");
  }
  // The handshake loop sets errno to 0 before each attempt, so a value left over from earlier code
  // is not reported here.
  if (openssl().SSL_get_error(ssl, result) == SSL_ERROR_SYSCALL && errno != 0) {
    return tls_failure_description(TlsFailure::handshake, socket_error_name(errno));
  }
  return tls_failure_description(TlsFailure::handshake_closed);
}

Connection tls_failure(std::string description) {
  return Connection{nullptr, std::move(description)};
}

// The largest CA file read: far above any bundle of trust anchors.
constexpr std::size_t kMaxCaFile = std::size_t{16} << 20;

// The bytes of ca_file, opened without blocking and read only when it is a regular file.
bool read_ca_file(const std::string& ca_file, std::string& bytes, std::string& error) {
  const int fd = ::open(ca_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = tls_failure_description(TlsFailure::ca_file_unreadable, ca_file);
    return false;
  }
  Socket closer(fd);  // closes the descriptor whatever happens
  struct stat status {};
  // Asks the open descriptor rather than the path, so the file checked is the file read below. A
  // directory or a FIFO ends here.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = tls_failure_description(TlsFailure::ca_file_not_regular, ca_file);
    return false;
  }
  // The limit also keeps the size within the int that BIO_new_mem_buf takes: 16 MiB is 16777216. A
  // file of exactly that size is accepted.
  if (static_cast<std::uint64_t>(status.st_size) > kMaxCaFile) {
    error = tls_failure_description(TlsFailure::ca_file_too_large, ca_file);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  // A file that shrank after fstat yields fewer bytes than announced, so the zero-filled tail is
  // cut off.
  bytes.resize(done);
  return true;
}

// Adds the PEM certificates (and CRLs) of the bytes to the store; false when there are none.
bool add_trust_anchors(X509_STORE* store, const std::string& pem) {
  // The memory BIO reads the string's bytes in place, so pem has to outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> source(
      openssl().BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), openssl().BIO_free);
  if (!source) return false;
  STACK_OF(X509_INFO)* items =
      openssl().PEM_X509_INFO_read_bio(source.get(), nullptr, nullptr, nullptr);
  if (items == nullptr) return false;
  int added = 0;
  // The stack's typed helpers are inline calls of the generic ones, reached here through the
  // loaded library.
  const auto* stack = reinterpret_cast<const OPENSSL_STACK*>(items);
  for (int i = 0; i < openssl().OPENSSL_sk_num(stack); ++i) {
    const auto* item = static_cast<const X509_INFO*>(openssl().OPENSSL_sk_value(stack, i));
    // The store takes its own reference to the certificate, which is why the whole stack can be
    // freed afterwards.
    if (item->x509 != nullptr && openssl().X509_STORE_add_cert(store, item->x509) == 1) ++added;
    if (item->crl != nullptr) openssl().X509_STORE_add_crl(store, item->crl);
  }
  openssl().OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(items),
                                reinterpret_cast<OPENSSL_sk_freefunc>(openssl().X509_INFO_free));
  // Only certificates count: a file with nothing but CRLs gives false.
  return added > 0;
}

// Names the peer to check: IP literals by address (they cannot be sent as SNI), names by
// DNS name with SNI.
bool set_peer_name(SSL* ssl, const std::string& host) {
  if (is_ip_literal(host)) {
    return openssl().X509_VERIFY_PARAM_set1_ip_asc(openssl().SSL_get0_param(ssl), host.c_str()) ==
           1;
  }
  // The first call sets the name the certificate must match, the second only tells the server
  // which name is wanted. Without the first, a valid certificate for another host would pass.
  return openssl().SSL_set1_host(ssl, host.c_str()) == 1 &&
         openssl().SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                            const_cast<char*>(host.c_str())) == 1;
}

}  // namespace

TlsContext tls_client_context(const std::string& ca_file, std::string& error) {
  if (load_openssl() == nullptr) {
    error = tls_failure_description(TlsFailure::library, "OpenSSL 3");
    return nullptr;
  }
  std::string anchors;
  // read_ca_file has already set error when it fails.
  if (!ca_file.empty() && !read_ca_file(ca_file, anchors, error)) return nullptr;
  openssl().ERR_clear_error();
  TlsContext context(openssl().SSL_CTX_new(openssl().TLS_client_method()));
  if (!context || openssl().SSL_CTX_ctrl(context.get(), SSL_CTRL_SET_MIN_PROTO_VERSION,
                                         TLS1_2_VERSION, nullptr) != 1) {
    error = tls_failure_description(TlsFailure::setup, "cannot create the context");
    return nullptr;
  }
  // An OpenSSL client does not enforce verification by default; with this, a bad certificate
  // aborts the handshake.
  openssl().SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  // A server that closes without close_notify ends the body like a plain close does; received
  // plaintext is wiped from the library's buffers once handed over.
  openssl().SSL_CTX_set_options(context.get(),
                                SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_CLEANSE_PLAINTEXT);
  // The system's trust anchors stay in use, and those from ca_file are added to the same store.
  openssl().SSL_CTX_set_default_verify_paths(context.get());
  if (!ca_file.empty() &&
      !add_trust_anchors(openssl().SSL_CTX_get_cert_store(context.get()), anchors)) {
    error = tls_failure_description(TlsFailure::ca_file_unreadable, ca_file);
    return nullptr;
  }
  return context;
}

Connection tls_handshake(Socket socket, const std::string& host, TlsContext context,
                         const ExchangeClock& clock) {
  openssl().ERR_clear_error();
  SslPtr ssl(openssl().SSL_new(context.get()));
  // SSL_set_fd does not take ownership of the descriptor, so socket still has to close it.
  if (!ssl || openssl().SSL_set_fd(ssl.get(), socket.fd()) != 1)
    return tls_failure(tls_failure_description(TlsFailure::setup, "cannot create the session"));
  // Has to happen before SSL_connect, since both SNI and the name check belong to the handshake.
  if (!set_peer_name(ssl.get(), host)) {
    return tls_failure(tls_failure_description(TlsFailure::setup, "invalid host name"));
  }

  SigpipeGuard guard;
  // One deadline covers all round trips of the handshake; progress does not renew it as it does
  // when sending.
  const Deadline deadline = clock.next_wait();
  for (;;) {
    openssl().ERR_clear_error();
    errno = 0;
    int result = openssl().SSL_connect(ssl.get());
    if (result == 1) break;
    Step step = after_call(ssl.get(), result, socket.fd(), deadline);
    if (step != Step::again) return tls_failure(handshake_failure(ssl.get(), result, step));
  }
  auto stream =
      std::make_unique<TlsStream>(std::move(socket), std::move(context), std::move(ssl), clock);
  return Connection{std::move(stream), ""};
}

}  // namespace zorpcot::posix
