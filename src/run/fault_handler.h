#pragma once

#include <string>

namespace zorpcot {

class Notices;

// Installs the handler for fatal signals and uncaught exceptions: the stop notice titled
// "Program Error " + version, a report put ahead of earlier ones in ErrorLog.htm in the
// current directory, exit status 1. Stop notices go to standard error until notices are
// attached.
void install_fault_handler(const std::string& version);

// Shows the handler's stop notices through these notices from now on; they must live until
// the process ends.
void attach_fault_notices(Notices& notices);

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
