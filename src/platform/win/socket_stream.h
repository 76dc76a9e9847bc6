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
// waiting at most one wait of the clock for the name lookup and another for the connection.
TcpConnect tcp_connect(const std::string& host, int port, const ExchangeClock& clock);

// Sends every byte, each wait bounded by the clock; false on failure, a wait run out or the
// exchange expired.
bool send_bytes(SOCKET socket, std::string_view bytes, const ExchangeClock& clock);

// Receives what comes first into the buffer, waiting until the deadline at most; expired once
// the clock's exchange has run out.
Stream::Received receive_some(SOCKET socket, char* buffer, std::size_t size,
                              const ExchangeClock& clock, const Deadline& deadline);

// Plain TCP: every wait bounded by the clock.
class SocketStream final : public Stream {
 public:
  SocketStream(Socket socket, ExchangeClock clock) : socket_(std::move(socket)), clock_(clock) {}
  bool send_all(std::string_view bytes) override {
    return send_bytes(socket_.handle(), bytes, clock_);
  }
  Received receive(char* buffer, std::size_t size, WaitLength wait) override {
    return receive_some(socket_.handle(), buffer, size, clock_, clock_.next_wait(wait));
  }
  // Hands the socket over (to run TLS on it); the stream is then closed.
  Socket release_socket() { return std::move(socket_); }

 private:
  Socket socket_;
  ExchangeClock clock_;
};

}  // namespace zorpcot::win
