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

// Marks an operation in the chain that the fault report shows, for as long as it lives.
class Operation {
 public:
  explicit Operation(const char* name);
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
};

}  // namespace zorpcot
