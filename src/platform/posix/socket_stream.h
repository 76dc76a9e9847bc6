#pragma once

#include <string>

#include "platform/network.h"
#include "platform/posix/socket_wait.h"

namespace zorpcot::posix {

// A socket descriptor, closed when destroyed.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket();
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// A connected non-blocking TCP socket, or the name of the error that prevented it.
struct TcpConnect {
  Socket socket;
  std::string error;
};

// Resolves the host to its first IPv4 address and connects to the port with keep-alive on,
// waiting at most one wait of the clock for the name lookup and another for the connection
// ("Timeout" when either runs out).
TcpConnect tcp_connect(const std::string& host, int port, const ExchangeClock& clock);

// Plain TCP: every wait bounded by the clock.
class SocketStream final : public Stream {
 public:
  SocketStream(Socket socket, ExchangeClock clock) : socket_(std::move(socket)), clock_(clock) {}
  bool send_all(std::string_view bytes) override;
  // The file's bytes go from the page cache to the socket (sendfile) without a copy here.
  bool send_file(File& file, std::uint64_t size) override;
  Received receive(char* buffer, std::size_t size, WaitLength wait) override;
  // Hands the socket over (to run TLS on it); the stream is then closed.
  Socket release_socket() { return std::move(socket_); }

 private:
  Socket socket_;
  ExchangeClock clock_;
};

}  // namespace zorpcot::posix
