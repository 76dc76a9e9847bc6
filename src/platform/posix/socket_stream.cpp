/*
 * Opens TCP connections and moves bytes over them on non-blocking sockets. tcp_connect looks the
 * host up, starts the connect and waits for its outcome; SocketStream then tries each transfer
 * first and waits only on EAGAIN. These waits go through wait_for with a deadline from the
 * ExchangeClock, and the transfer loops also stop once the clock as a whole has expired. Socket
 * owns the descriptor throughout, so an early return from tcp_connect closes it.
 */
#include "platform/posix/socket_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/name_lookup.h"
#include "platform/posix/sigpipe_guard.h"
#include "platform/posix/socket_error_name.h"
#include "platform/posix/socket_wait.h"

namespace zorpcot::posix {

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this check a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

// Leaves -1 behind, so the destructor closes nothing and the caller now has to close the
// descriptor.
int Socket::release() { return std::exchange(fd_, -1); }

namespace {

// The system's lookup of a host's first IPv4 address, for look_up_within.
struct SystemLookup {
  using Address = sockaddr_in;

  static LookedUp<sockaddr_in> look_up(const std::string& host, int port, bool numeric_only) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numeric_only ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    LookedUp<sockaddr_in> found;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (code != 0 || list == nullptr) {
      found.error = code != 0 ? resolver_error_name(code, errno) : "HOSTNOTFOUND";
      return found;
    }
    // The hints ask for AF_INET only, so the first entry holds a sockaddr_in. It is copied out
    // because the list is freed below.
    std::memcpy(&found.address, list->ai_addr, sizeof found.address);
    // The lookup was given no service, so the port is filled in here in network byte order: 443 is
    // stored as the bytes 01 BB.
    found.address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::freeaddrinfo(list);
    return found;
  }

  static std::string thread_failure(const std::system_error& error) {
    return socket_error_name(error.code().value());
  }
};

TcpConnect failure(std::string error) { return TcpConnect{Socket(), std::move(error)}; }

}  // namespace

TcpConnect tcp_connect(const std::string& host, int port, const ExchangeClock& clock) {
  // The port is narrowed to 16 bits later, where 65536 would become 0.
  if (port <= 0 || port > 65535) return failure("EINVAL");
  // The connection's own wait starts after the lookup: each single wait is bounded.
  const LookedUp<sockaddr_in> resolved =
      look_up_within<SystemLookup>(host, port, clock.next_wait().remaining_ms());
  if (!resolved.error.empty()) return failure(resolved.error);

  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return failure(socket_error_name(errno));
  int on = 1;
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
    return failure(socket_error_name(errno));
  }
  const auto* address = reinterpret_cast<const sockaddr*>(&resolved.address);
  // A non-blocking connect either finishes at once or reports EINPROGRESS and carries on in the
  // background.
  if (::connect(socket.fd(), address, sizeof resolved.address) == 0) {
    return TcpConnect{std::move(socket), ""};
  }
  if (errno != EINPROGRESS) return failure(socket_error_name(errno));

  switch (wait_for(socket.fd(), POLLOUT, clock.next_wait())) {
    case WaitResult::timeout:
      return failure("Timeout");
    case WaitResult::failed:
      return failure(socket_error_name(errno));
    case WaitResult::ready:
      break;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // Writable means only that the attempt has ended. SO_ERROR tells how: 0 when connected,
  // otherwise an errno value such as ECONNREFUSED.
  if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) return failure(socket_error_name(error));
  return TcpConnect{std::move(socket), ""};
}

bool SocketStream::send_all(std::string_view bytes) {
  Deadline deadline = clock_.next_wait();
  while (!bytes.empty()) {
    // A peer that keeps taking a few bytes renews the wait bound each time, so the limit on the
    // whole exchange is checked separately.
    if (clock_.expired()) return false;
    ssize_t sent = ::send(socket_.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      deadline = clock_.next_wait();  // the wait bound is per wait, not for the whole send
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN) return false;
    if (wait_for(socket_.fd(), POLLOUT, deadline) != WaitResult::ready) return false;
  }
  return true;
}

bool SocketStream::send_file(File& file, std::uint64_t size) {
  const SigpipeGuard guard;
  Deadline deadline = clock_.next_wait();
  off_t offset = 0;
  while (static_cast<std::uint64_t>(offset) < size) {
    if (clock_.expired()) return false;
    const std::uint64_t left = size - static_cast<std::uint64_t>(offset);
    // sendfile advances offset itself and leaves the file's own position alone. A call asks for at
    // most 1 GiB, so a 3 GiB file takes at least three.
    const ssize_t sent =
        ::sendfile(socket_.fd(), static_cast<int>(file.system_handle()), &offset,
                   static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 30)));
    if (sent > 0) {
      deadline = clock_.next_wait();
      continue;
    }
    if (sent == 0) return true;  // the file ends early
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      // The rest is read and sent in blocks: a file the system cannot send this way is still
      // sent, a file that cannot be read ends early, and a failed connection fails the send.
      return send_file_blocks(file, static_cast<std::uint64_t>(offset), size);
    }
    if (wait_for(socket_.fd(), POLLOUT, deadline) != WaitResult::ready) return false;
  }
  return true;
}

Stream::Received SocketStream::receive(char* buffer, std::size_t size, WaitLength wait) {
  // One deadline serves the whole call, since it returns with the first bytes that arrive.
  const Deadline deadline = clock_.next_wait(wait);
  for (;;) {
    if (clock_.expired()) return {Status::expired, 0};
    ssize_t got = ::recv(socket_.fd(), buffer, size, 0);
    if (got > 0) return {Status::data, static_cast<std::size_t>(got)};
    // Means the peer has closed only when size is above zero, because recv() with an empty buffer
    // also returns 0.
    if (got == 0) return {Status::closed, 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return {Status::failed, 0};
    switch (wait_for(socket_.fd(), POLLIN, deadline)) {
      case WaitResult::timeout:
        // When the wait and the whole exchange have both run out, expired takes precedence.
        return {clock_.expired() ? Status::expired : Status::timeout, 0};
      case WaitResult::failed:
        return {Status::failed, 0};
      case WaitResult::ready:
        break;
    }
  }
}

}  // namespace zorpcot::posix
