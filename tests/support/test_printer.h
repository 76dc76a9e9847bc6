#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/background_process.h"

namespace zorpcot::test {

// One job as the test printer received it: the document and its IPP attributes.
struct CapturedJob {
  std::string document;                           // path of the document file (PDF)
  std::map<std::string, std::string> attributes;  // IPP_JOB_NAME=..., IPP_MEDIA=..., ...
};

// A printer for one test, without root's system printer and without fixed ports: a private
// cupsd (own configuration, spool and socket) whose default queue prints to ippeveprinter on a
// free loopback port, which keeps every job it receives, in colour; ippeveprinter gets a
// private D-Bus.
// Everything is stopped and removed when destroyed. Throws when it cannot start.
class TestPrinter {
 public:
  // as_default: the queue is the cupsd's default destination; else the cupsd has none.
  explicit TestPrinter(bool as_default = true);
  ~TestPrinter();
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  // CUPS_SERVER for clients of this printer's cupsd.
  const std::string& server() const { return socket_; }
  // The queue's name.
  static const char* queue() { return "zorpcot-test"; }
  // Stops and resumes the cupsd (SIGSTOP, SIGCONT): a client then waits on it.
  void pause() const;
  void resume() const;
  // The jobs received so far, after waiting up to timeout_ms for at least `count` of them.
  std::vector<CapturedJob> jobs(std::size_t count, int timeout_ms = 10000) const;

 private:
  std::string dir_;
  std::string socket_;
  std::unique_ptr<BackgroundProcess> bus_;
  std::unique_ptr<BackgroundProcess> device_;
  std::unique_ptr<BackgroundProcess> cupsd_;
};

}  // namespace zorpcot::test
