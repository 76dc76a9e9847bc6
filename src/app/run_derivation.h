#pragma once

#include <string>

#include "core/installation.h"
#include "core/run_settings.h"
#include "platform/secrets.h"

namespace zorpcot {

class Environment;

// What a run derives once, from its argument, its environment and the settings file, before
// it shows anything or touches a file; read-only afterwards, but for the secrets, which the
// exchange takes.
struct RunDerivation {
  ArgumentSplit::Outcome start = ArgumentSplit::Outcome::settings;
  bool asks_help = false;  // a person's ask: the run touches no file
  // Start-up values always; the rest unless the argument asks for the usage notice or a
  // person asks for help without a jurisdiction.
  RunSettings settings;
  InstallationLoad installation;
  Secret password;  // for the service; empty unless the run submits a batch
};

// Erases the run's secrets (the password, the proxy's credentials) once nothing more is sent.
void forget_secrets(RunDerivation& derived);

// Derives the run for the run argument (empty when there is none); executable_dir locates the
// settings file beside the executable and the installed form pictures.
RunDerivation derive_run(const Secret& run_argument, const Environment& environment,
                         const std::string& executable_dir);

}  // namespace zorpcot
