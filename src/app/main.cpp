// zorpcot: obtains transport operation codes (COT) for a batch of shipments.
// Usage: zorpcot "<run argument>" | zorpcot --reprint "<run argument>" | zorpcot --help |
//        zorpcot --version
#include <string>
#include <string_view>
#include <vector>

#include "app/console_request.h"
#include "app/exit_status.h"
#include "app/reprint.h"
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
  ProcessEnvironment environment;
  // Viewed where the system holds them: a run argument holds the password.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (const ConsoleRequest request = console_request(arguments); request != ConsoleRequest::none) {
    return answer_console_request(request, environment);
  }
  protect_process_memory();  // the password must not end up in a core file
  install_fault_handler(kVersionTitle);
  const std::string program_dir = executable_directory();
  DesktopSession desktop_session(environment, desktop_module_path(program_dir));
  SystemClock clock;
  auto notices = make_notices(environment, desktop_session, clock);
  attach_fault_notices(*notices);

  MinStdRandom random;
  auto network = make_system_network();
  auto desktop = with_desktop_module(make_system_desktop(environment), desktop_session);
  Platform platform{environment, clock, random, *notices, *network, *desktop};

  // The run argument is the first argument, or the one after --reprint.
  const bool reprinting = !arguments.empty() && arguments[0] == "--reprint";
  const std::size_t at = reprinting ? 1 : 0;
  const Secret argument(arguments.size() > at ? arguments[at] : std::string_view());
  if (reprinting) return exit_status(reprint(argument, platform, program_dir), environment);
  // 0 unless asked for otherwise: the calling application reads the result files.
  return exit_status(run(argument, platform, program_dir), environment);
}
