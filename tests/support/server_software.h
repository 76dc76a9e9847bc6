#pragma once

#include <string>
#include <vector>

#include "support/background_process.h"

namespace zorpcot::test {

// Real server software from Debian that the tests start on 127.0.0.1.

// Free ports on 127.0.0.1 at the time of the call, all different, for servers started next.
std::vector<int> free_loopback_ports(std::size_t count);
int free_loopback_port();

// One server of nginx: the directives inside its block but the listen line.
struct NginxServer {
  std::string directives;
  bool tls = false;  // listens with ssl (the directives name the certificate and key)
};

// nginx from Debian, started for one test as one process (no daemon, no workers) with its
// files, logs and temporary folders in a folder; stopped when destroyed.
class Nginx {
 public:
  // Starts nginx with the servers, each on a free port of 127.0.0.1, and waits until every
  // port accepts connections. Throws when it does not start.
  Nginx(const std::string& dir, const std::vector<NginxServer>& servers);

  // The port of the server at the index.
  int port(std::size_t server) const { return ports_.at(server); }
  // Its error log.
  std::string error_log() const;

 private:
  std::string dir_;
  std::vector<int> ports_;
  BackgroundProcess process_;
};

// tinyproxy from Debian, started for one test in the foreground on a free port, its
// configuration and log in a folder; stopped when destroyed.
class TinyProxy {
 public:
  // Starts it with the extra configuration lines (BasicAuth, ConnectPort, ...) and waits until
  // it accepts connections. Throws when it does not start.
  TinyProxy(const std::string& dir, const std::string& extra_lines);

  int port() const { return port_; }
  // "127.0.0.1:<port>", a proxy setting that reaches it.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Its log.
  std::string log() const;

 private:
  std::string dir_;
  int port_;
  BackgroundProcess process_;
};

}  // namespace zorpcot::test
