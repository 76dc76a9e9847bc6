/*
 * Starts the sandbox as a background process and learns its port from the first line it prints, so
 * a constructed object is ready for connections.
 */
#include "support/cot_sandbox.h"

#include <stdexcept>

namespace zorpcot::test {

CotSandbox::CotSandbox(const std::string& dir, const std::vector<std::string>& options,
                       const std::string& password)
    : process_(COT_SANDBOX_BINARY, options, {{"COT_SANDBOX_PASSWORD", password}}, dir) {
  // "listening 127.0.0.1:PORT http"
  std::string line = process_.wait_for_line("listening ");
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) {
    throw std::runtime_error("cot-sandbox did not start: " + process_.errors());
  }
  port_ = std::stoi(line.substr(colon + 1));
}

CotSandbox::CotSandbox(const std::string& dir, const TestCertificate& certificate,
                       std::vector<std::string> options, const std::string& password)
    : CotSandbox(
          dir,
          [&] {
            // The options are completed before the other constructor runs, because that one starts
            // the program at once.
            options.insert(options.end(),
                           {"--cert", certificate.cert_file, "--key", certificate.key_file});
            return options;
          }(),
          password) {}

std::string CotSandbox::log() const {
  std::string out = process_.output();
  // Until the first line is complete the log counts as empty.
  std::size_t first_end = out.find('\n');
  return first_end == std::string::npos ? "" : out.substr(first_end + 1);
}

}  // namespace zorpcot::test
