// zorpcot: obtains transport operation codes (COT) for a batch of shipments.
// Usage: zorpcot "<run argument>"
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "app/run_sequence.h"
#include "core/fault_handler.h"
#include "core/random_number.h"
#include "core/run_settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/desktop_module.h"
#include "platform/desktop_session.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/notices.h"
#include "platform/secrets.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  using namespace zorpcot;
  secure_standard_streams();
  protect_process_memory();  // the password must not end up in a core file
  install_fault_handler(kVersionTitle);
  ProcessEnvironment environment;
  DesktopSession desktop_session(environment, executable_directory() + kDesktopModuleFile);
  SystemClock clock;
  auto notices = make_notices(environment, desktop_session, clock);
  attach_fault_notices(*notices);

  MinStdRandom random;
  auto network = make_system_network();
  auto desktop = with_desktop_module(make_system_desktop(environment), desktop_session);
  Platform platform{environment, clock, random, *notices, *network, *desktop};

  std::optional<std::string> argument;
  if (argc > 1) argument = argv[1];
  // 0 unless asked for otherwise: the calling application reads the result files.
  return exit_status(run(argument, platform, executable_directory()), environment);
}
