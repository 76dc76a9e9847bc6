#pragma once

#include <string>

namespace zorpcot {

class Notices;

// Installs the handler for fatal signals and uncaught exceptions: the stop notice titled
// "Program Error " + version, a report put ahead of earlier ones in ErrorLog.htm in the
// current directory, exit status 1. The notices object must live until the process ends.
void install_fault_handler(Notices& notices, const std::string& version);

// Reports a fault the way the handler does (notice, log) without ending the process.
void report_fault(const std::string& kind, const std::string& description);

// Marks an operation in the chain that the fault report shows, for as long as it lives.
class Operation {
 public:
  explicit Operation(const char* name);
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
};

// The chain of operations now running, outermost first, joined by " > ".
std::string operation_chain();

}  // namespace zorpcot
