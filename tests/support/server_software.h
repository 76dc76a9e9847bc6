#pragma once

#include <string>
#include <vector>

#include "support/background_process.h"

namespace zorpcot::test {

// Real server software from Debian that the tests start on 127.0.0.1.

// A free port on 127.0.0.1 at the time of the call, for a server started next.
int free_loopback_port();

// nginx from Debian, started for one test as one process (no daemon, no workers) with its
// files, logs and temporary folders in a folder; stopped when destroyed.
class Nginx {
 public:
  // Starts nginx with the server blocks (their listen lines name 127.0.0.1 and the ports) and
  // waits until every port accepts connections. Throws when it does not start.
  Nginx(const std::string& dir, const std::string& servers, const std::vector<int>& ports);

  // Its error log.
  std::string error_log() const;

 private:
  std::string dir_;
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
