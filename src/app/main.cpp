// zorpcot: obtains transport operation codes (COT) for a batch of shipments.
// Usage: zorpcot "<run argument>"
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/notices.h"
#include "run/fault_handler.h"
#include "run/random_number.h"
#include "run/run_sequence.h"
#include "run/run_settings.h"

int main(int argc, char** argv) {
  using namespace zorpcot;
  install_fault_handler(kVersionTitle);
  ProcessEnvironment environment;
  auto notices = make_notices(environment);
  attach_fault_notices(*notices);

  SystemClock clock;
  MinStdRandom random;
  auto network = make_system_network();
  auto desktop = make_system_desktop(environment);
  Platform platform{environment, clock, random, *notices, *network, *desktop};

  std::optional<std::string> argument;
  if (argc > 1) argument = argv[1];
  MAIN(argument, platform, executable_directory());
  return 0;  // the calling application reads the result files, not the status
}
