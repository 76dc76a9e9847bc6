#pragma once

#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/test_ca.h"

namespace zorpcot::test {

// The built cot-sandbox running during one test on a free loopback port; stopped when
// destroyed.
class CotSandbox {
 public:
  // Starts it with the options, the password in COT_SANDBOX_PASSWORD, its output in dir; waits
  // for its "listening" line. Throws when it does not start.
  CotSandbox(const std::string& dir, const std::vector<std::string>& options,
             const std::string& password);
  // The same over HTTPS with the certificate.
  CotSandbox(const std::string& dir, const TestCertificate& certificate,
             std::vector<std::string> options, const std::string& password);

  int port() const { return port_; }
  // "127.0.0.1:<port>", a host setting that reaches it.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // "localhost:<port>", a host setting that reaches it by the name its certificates carry.
  std::string named_host() const { return "localhost:" + std::to_string(port_); }
  // Its log: standard output after the "listening" line.
  std::string log() const;
  // Waits until its log has a line beginning with prefix; the line, or "".
  std::string wait_for_log(const std::string& prefix) { return process_.wait_for_line(prefix); }

 private:
  BackgroundProcess process_;
  int port_ = 0;
};

}  // namespace zorpcot::test
