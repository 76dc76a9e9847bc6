#pragma once

#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/loopback_port.h"

namespace zorpcot::test {

// Real server software from Debian that the tests start on 127.0.0.1.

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
  int port(std::size_t server) const { return ports_.at(server).port(); }
  // Its error log.
  std::string error_log() const;

 private:
  std::string dir_;
  std::vector<ReservedPort> ports_;  // held while nginx runs, so none is lost before it binds
  BackgroundProcess process_;
};

// tinyproxy from Debian, started for one test in the foreground on a free port, its
// configuration and log in a folder; stopped when destroyed.
class TinyProxy {
 public:
  // Starts it with the extra configuration lines (BasicAuth, ConnectPort, ...) and waits until
  // it accepts connections. Throws when it does not start.
  TinyProxy(const std::string& dir, const std::string& extra_lines);

  int port() const { return port_.port(); }
  // "127.0.0.1:<port>", a proxy setting that reaches it.
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
  // Its log.
  std::string log() const;

 private:
  std::string dir_;
  ReservedPort port_;  // held while tinyproxy runs, so it is not lost before it binds
  BackgroundProcess process_;
};

}  // namespace zorpcot::test
