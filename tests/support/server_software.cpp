/*
 * Starts nginx and tinyproxy as child processes on reserved loopback ports. Each constructor
 * writes the configuration file while it builds the process's arguments, starts the program on it,
 * then polls the ports until they accept connections. A constructor that returns therefore leaves
 * a server ready for a client.
 */
#include "support/server_software.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace zorpcot::test {
namespace {

// The configuration: one process in the foreground, everything it writes inside dir, each
// server on its port.
std::string configuration(const std::string& dir, const std::vector<NginxServer>& servers,
                          const std::vector<ReservedPort>& ports) {
  std::string text = "daemon off;\nmaster_process off;\npid " + dir + "/nginx.pid;\nerror_log " +
                     dir + "/error.log info;\nevents { worker_connections 64; }\nhttp {\n" +
                     "  access_log " + dir + "/access.log;\n";
  // nginx creates these folders when it starts, and its built-in defaults may lie where the test's
  // user cannot write.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    text += std::string("  ") + kind + "_temp_path " + dir + "/" + kind + ";\n";
  }
  // Server i listens on ports[i], so ports needs at least as many entries as servers.
  for (std::size_t i = 0; i < servers.size(); ++i) {
    text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[i].port()) +
            (servers[i].tls ? " ssl" : "") + ";\n    " + servers[i].directives + "\n  }\n";
  }
  return text + "}\n";
}

std::string written(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the path is handed on.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Waits until every port accepts connections; throws when the process ends or 10 s pass first.
void wait_until_listening(BackgroundProcess& process, const std::vector<int>& ports,
                          const std::string& name, const std::string& log) {
  // One deadline covers all the ports together, not 10 s for each.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const int port : ports) {
    while (!accepts_connections(port)) {
      // A result other than -1 means that the process has ended, so a refused configuration is
      // reported at once with the program's own output and log.
      if (process.wait_for_exit(0) != -1 || std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error(name + " did not start: " + process.errors() + slurp(log));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

}  // namespace

// The arguments read ports_, so it must stay declared before process_: members are initialized in
// the order of their declaration. In the reverse order of destruction, nginx goes before its ports
// are given up.
Nginx::Nginx(const std::string& dir, const std::vector<NginxServer>& servers)
    : dir_(dir),
      ports_(servers.size()),
      process_("/usr/sbin/nginx",
               {"-p", dir + "/", "-e", dir + "/error.log", "-c",
                written(dir + "/nginx.conf", configuration(dir, servers, ports_))},
               {}, dir) {
  std::vector<int> numbers;
  for (const ReservedPort& port : ports_) numbers.push_back(port.port());
  wait_until_listening(process_, numbers, "nginx", dir + "/error.log");
}

std::string Nginx::error_log() const { return slurp(dir_ + "/error.log"); }

// As with nginx, port_ must be declared before process_, whose configuration text already holds
// its number.
TinyProxy::TinyProxy(const std::string& dir, const std::string& extra_lines)
    : dir_(dir),
      process_("/usr/bin/tinyproxy",
               {"-d", "-c",
                written(dir + "/tinyproxy.conf",
                        "Port " + std::to_string(port_.port()) + "\nListen 127.0.0.1\nTimeout 30\n" +
                            "LogFile \"" + dir + "/tinyproxy.log\"\nLogLevel Info\n" +
                            "MaxClients 16\n" + extra_lines)},
               {}, dir) {
  wait_until_listening(process_, {port()}, "tinyproxy", dir + "/tinyproxy.log");
}

std::string TinyProxy::log() const { return slurp(dir_ + "/tinyproxy.log"); }

}  // namespace zorpcot::test
