#pragma once

#include <optional>
#include <string>

#include "core/installation.h"
#include "core/run_settings.h"

namespace zorpcot {

class Environment;

// What a run derives once, from its argument, its environment and the settings file, before
// it shows anything or touches a file; read-only afterwards, but for the secrets, which are
// erased once the exchange no longer needs them.
struct RunDerivation {
  ArgumentSplit::Outcome start = ArgumentSplit::Outcome::settings;
  bool asks_help = false;  // a person's ask: the run touches no file
  // Start-up values always; the rest unless the argument asks for the usage notice or a
  // person asks for help without a jurisdiction.
  RunSettings settings;
  InstallationLoad installation;
  std::string password;  // secret: for the service; "" unless the run submits a batch
};

// Derives the run for the run argument (absent counts as ""); executable_dir locates the
// settings file beside the executable and the installed form pictures.
RunDerivation derive_run(const std::optional<std::string>& run_argument,
                         const Environment& environment, const std::string& executable_dir);

}  // namespace zorpcot
