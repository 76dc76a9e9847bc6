#pragma once

namespace zorpcot::test {

// Ports on 127.0.0.1 for the servers that tests start.

// A TCP port on 127.0.0.1, chosen by the system, bound but not listening while this lives:
// connecting to it is refused, and the system hands it to no other socket. A server told to
// listen on it can still do so, since the port is bound with SO_REUSEADDR as the servers the
// tests start (nginx, tinyproxy, ippeveprinter) bind theirs: kept until the server listens, it
// leaves no moment in which another program could take the port first.
class ReservedPort {
 public:
  ReservedPort();
  ~ReservedPort();
  ReservedPort(ReservedPort&& other) noexcept;
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;
  ReservedPort& operator=(ReservedPort&&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// True when a connection to the port is accepted (a server listens there).
bool accepts_connections(int port);

}  // namespace zorpcot::test
