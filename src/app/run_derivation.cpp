#include "app/run_derivation.h"

#include "core/conversions.h"
#include "core/run_positions.h"
#include "platform/secrets.h"
#include "platform/system_paths.h"

namespace zorpcot {

RunDerivation derive_run(const std::optional<std::string>& run_argument,
                         const Environment& environment, const std::string& executable_dir) {
  RunDerivation derived;
  read_start_up_values(environment, derived.settings);
  derived.installation = load_installation(installation_path(environment, executable_dir));
  std::optional<Installation>& installation = derived.installation.installation;
  std::string default_password = installation ? installation->default_password : "";
  ArgumentSplit split = split_run_argument(run_argument, default_password);
  erase_secret(default_password);
  if (installation) erase_secret(installation->default_password);
  std::string& password = text_at(split.positions, RunPosition::password);
  derived.start = split.outcome;
  derived.asks_help = split.asks_help;
  if (split.asks_help) {
    erase_secret(password);
    return derived;
  }
  derive_settings(split.positions, environment, derived.settings);
  if (split.outcome == ArgumentSplit::Outcome::settings) derived.password = trimmed(password);
  erase_secret(password);
  if (installation) derived.settings.company_cuit = installation->company_cuit;
  derived.settings.form_picture_dir = installed_data_directory(executable_dir);
  return derived;
}

}  // namespace zorpcot
