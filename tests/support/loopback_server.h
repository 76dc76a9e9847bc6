#pragma once

#include <string>
#include <thread>
#include <vector>

namespace zorpcot::test {

// A scripted server for one connection on 127.0.0.1, run on its own thread, for tests that
// need exact control of the reply bytes and their timing.
class LoopbackServer {
 public:
  // Bytes to send after a pause, repeated as often as asked. The script stops once the
  // client has gone (a send fails).
  struct Step {
    std::string bytes;
    int pause_ms = 0;
    int repeat = 1;
  };
  struct Script {
    std::vector<Step> reply = {};
    bool read_request = true;       // read the request (head and Content-Length body) first
    bool close_after_reply = true;  // else keep the connection until the client closes it
    std::string cert_file = {};     // TLS with this certificate and key when both are given
    std::string key_file = {};
    int max_tls_version = 0;  // e.g. TLS1_VERSION: offer nothing newer (and allow old ciphers)
  };
  // What the server saw.
  struct Outcome {
    bool accepted = false;        // a client connected
    bool handshake_done = false;  // for TLS: the handshake completed
    std::string received;         // the bytes received (after decryption for TLS)
  };

  // Listens at once on a free port and serves one connection on the thread.
  explicit LoopbackServer(Script script);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // Waits for the thread to finish (the server gives up 10 s after its last activity).
  Outcome finish();

 private:
  void serve();
  Script script_;
  int listener_ = -1;
  int port_ = 0;
  Outcome outcome_;
  std::thread thread_;
};

}  // namespace zorpcot::test
