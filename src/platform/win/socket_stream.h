#pragma once

#include <winsock2.h>

#include <string>

#include "platform/deadline.h"

#include "platform/network.h"

namespace zorpcot::win {

// A Winsock socket, closed when destroyed.
class Socket {
 public:
  Socket() = default;
  explicit Socket(SOCKET handle) : handle_(handle) {}
  ~Socket();
  Socket(Socket&& other) noexcept : handle_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  SOCKET handle() const { return handle_; }
  SOCKET release();

 private:
  SOCKET handle_ = INVALID_SOCKET;
};

enum class WaitResult { ready, timeout, failed };
enum class Direction { read, write };

// Waits until the socket is ready to read or write (an error counts as ready, so that the
// following call reports it), or the deadline passes.
WaitResult wait_for(SOCKET socket, Direction direction, const Deadline& deadline);

// A connected non-blocking TCP socket, or the name of the error that prevented it.
struct TcpConnect {
  Socket socket;
  std::string error;
};

// Resolves the host to its first IPv4 address and connects to the port with keep-alive on,
// waiting at most timeout_ms for the name lookup and again for the connection.
TcpConnect tcp_connect(const std::string& host, int port, int timeout_ms);

// Plain TCP: every wait bounded by the timeout.
class SocketStream final : public Stream {
 public:
  SocketStream(Socket socket, int timeout_ms)
      : socket_(std::move(socket)), timeout_ms_(timeout_ms) {}
  bool send_all(std::string_view bytes) override;
  Received receive(char* buffer, std::size_t size) override;

 private:
  Socket socket_;
  int timeout_ms_;
};

}  // namespace zorpcot::win
