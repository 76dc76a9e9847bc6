/*
 * Opens TCP connections over IPv4 and moves bytes on non-blocking Winsock sockets. Each operation
 * is tried first, and wait_for is called when Winsock says it would block, so the deadlines rather
 * than the system decide how long a call may take. Socket owns the handle and closes it on every
 * early return of tcp_connect. The ExchangeClock passed in gives both the bound for a single wait
 * and the end of the whole exchange.
 */
#include "platform/win/socket_stream.h"

#include <ws2tcpip.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "platform/name_lookup.h"
#include "platform/win/socket_error_name.h"

namespace zorpcot::win {

Socket::~Socket() {
  if (handle_ != INVALID_SOCKET) ::closesocket(handle_);
}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this check, assigning a socket to itself would close the handle it is meant to keep.
  if (this != &other) {
    if (handle_ != INVALID_SOCKET) ::closesocket(handle_);
    handle_ = other.release();
  }
  return *this;
}

// Hands the handle to the caller, who must now close it; this object's destructor then does
// nothing.
SOCKET Socket::release() { return std::exchange(handle_, INVALID_SOCKET); }

// Ready means only that the next call will not block: a socket in the failed set counts as well,
// so callers learn the actual outcome from SO_ERROR or recv.
WaitResult wait_for(SOCKET socket, Direction direction, const Deadline& deadline) {
  for (;;) {
    // select overwrites the sets and may change the timeout, so all are built afresh each round.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);  // a failed non-blocking connect shows here, not as writable
    const int left = deadline.remaining_ms();
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000.
    timeval wait{left / 1000, (left % 1000) * 1000};
    const int count = ::select(0, direction == Direction::read ? &ready : nullptr,
                               direction == Direction::write ? &ready : nullptr, &failed, &wait);
    if (count > 0) return WaitResult::ready;
    if (count < 0) return WaitResult::failed;
    // select can return slightly early; with more than 1 ms left the wait goes on.
    if (deadline.remaining_ms() <= 1) return WaitResult::timeout;
  }
}

namespace {

// Winsock's lookup of a host's first IPv4 address, for look_up_within.
struct SystemLookup {
  using Address = sockaddr_in;

  static LookedUp<sockaddr_in> look_up(const std::string& host, int port, bool numeric_only) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST accepts only an address in digits, so no name server is asked.
    hints.ai_flags = numeric_only ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    LookedUp<sockaddr_in> found;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (code != 0 || list == nullptr) {
      found.error = code != 0 ? socket_error_name(code) : "HOSTNOTFOUND";
      return found;
    }
    // The hints allow only AF_INET, so the first result is a sockaddr_in. It is copied because the
    // list is freed below.
    std::memcpy(&found.address, list->ai_addr, sizeof found.address);
    found.address.sin_port = htons(static_cast<u_short>(port));
    ::freeaddrinfo(list);
    return found;
  }

  // No thread could be started: the system is out of resources.
  static std::string thread_failure(const std::system_error&) { return "ENOMEM"; }
};

TcpConnect failure(std::string error) { return TcpConnect{Socket(), std::move(error)}; }

// Winsock started once for the process; it stays started until the process ends.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace

TcpConnect tcp_connect(const std::string& host, int port, const ExchangeClock& clock) {
  if (!winsock_started()) return failure("ENOTINITIALISED");
  if (port <= 0 || port > 65535) return failure("EINVAL");
  // The connection's own wait starts after the lookup: each single wait is bounded.
  const LookedUp<sockaddr_in> resolved =
      look_up_within<SystemLookup>(host, port, clock.next_wait().remaining_ms());
  if (!resolved.error.empty()) return failure(resolved.error);

  // The handle is not inherited, so a child process cannot keep the connection open.
  Socket socket(::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                             WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
  if (socket.handle() == INVALID_SOCKET) return failure(socket_error_name(::WSAGetLastError()));
  u_long non_blocking = 1;
  BOOL on = TRUE;
  if (::ioctlsocket(socket.handle(), FIONBIO, &non_blocking) != 0 ||
      ::setsockopt(socket.handle(), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0) {
    return failure(socket_error_name(::WSAGetLastError()));
  }
  const auto* address = reinterpret_cast<const sockaddr*>(&resolved.address);
  if (::connect(socket.handle(), address, sizeof resolved.address) == 0) {
    return TcpConnect{std::move(socket), ""};
  }
  const int started = ::WSAGetLastError();
  // WSAEWOULDBLOCK means that the connection is under way; other errors are final.
  if (started != WSAEWOULDBLOCK) return failure(socket_error_name(started));

  switch (wait_for(socket.handle(), Direction::write, clock.next_wait())) {
    case WaitResult::timeout:
      return failure("Timeout");
    case WaitResult::failed:
      return failure(socket_error_name(::WSAGetLastError()));
    case WaitResult::ready:
      break;
  }
  // The wait also ends when the connection was refused, so SO_ERROR decides: 0 means connected.
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(socket.handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                   &length) != 0) {
    error = ::WSAGetLastError();
  }
  if (error != 0) return failure(socket_error_name(error));
  return TcpConnect{std::move(socket), ""};
}

// False may come after part of the bytes has gone out, and the caller is not told how many.
bool send_bytes(SOCKET socket, std::string_view bytes, const ExchangeClock& clock) {
  Deadline deadline = clock.next_wait();
  while (!bytes.empty()) {
    if (clock.expired()) return false;
    // send takes an int length, so larger data goes in pieces of at most 1 GiB.
    const int chunk = bytes.size() > (1u << 30) ? (1 << 30) : static_cast<int>(bytes.size());
    const int sent = ::send(socket, bytes.data(), chunk, 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      deadline = clock.next_wait();  // the wait bound is per wait, not for the whole send
      continue;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (wait_for(socket, Direction::write, deadline) != WaitResult::ready) return false;
  }
  return true;
}

// Returns the first bytes that arrive, often fewer than asked for. The caller's deadline is not
// renewed here, so it can span several calls.
Stream::Received receive_some(SOCKET socket, char* buffer, std::size_t size,
                              const ExchangeClock& clock, const Deadline& deadline) {
  using Status = Stream::Status;
  const int wanted = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
  for (;;) {
    if (clock.expired()) return {Status::expired, 0};
    const int got = ::recv(socket, buffer, wanted, 0);
    if (got > 0) return {Status::data, static_cast<std::size_t>(got)};
    if (got == 0) return {Status::closed, 0};
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return {Status::failed, 0};
    switch (wait_for(socket, Direction::read, deadline)) {
      case WaitResult::timeout:
        // Tells the end of the whole exchange from the end of this one wait, as both can pass
        // during it.
        return {clock.expired() ? Status::expired : Status::timeout, 0};
      case WaitResult::failed:
        return {Status::failed, 0};
      case WaitResult::ready:
        break;
    }
  }
}

}  // namespace zorpcot::win
