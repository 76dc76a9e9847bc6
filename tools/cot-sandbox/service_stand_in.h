#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sandbox_http.h"
#include "sandbox_options.h"

namespace zorpcot::sandbox {

// The reply to one request and the log line that describes it (never the password).
struct Handled {
  int status = 200;
  std::string content_type;
  std::string body;
  std::string log;
};

// The agency's service as the stand-in plays it: numbers accepted batches one after another.
// Requests may be handled on several threads at once.
class ServiceStandIn {
 public:
  explicit ServiceStandIn(const Options& options)
      : options_(options), next_number_(options.first_number) {}

  // Answers the request: 404 or 405 for another path or method; an error answer for bad
  // credentials or an unreadable file; else the batch's answer.
  Handled handle(const HttpRequest& request);
  // Answers a request whose upload (declared bytes) is over the size limit: 413 with an error
  // answer, its body not read.
  Handled refuse_too_large(const HttpRequest& request, std::uint64_t declared) const;

 private:
  const Options& options_;
  std::atomic<long> next_number_;
};

}  // namespace zorpcot::sandbox
