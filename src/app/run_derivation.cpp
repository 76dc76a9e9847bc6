/*
 * Gathers what a run or a reprint needs to know before it acts: start-up values first, then the
 * installation, then the argument's split, whose positions fill in the remaining settings. Nothing
 * is reported here; a failed load or split stays in the result for the caller to act on.
 */
#include "app/run_derivation.h"

#include "core/conversions.h"
#include "platform/system_paths.h"

namespace zorpcot {

void forget_secrets(RunDerivation& derived) {
  // Each secret's buffer is erased as it is assigned over.
  derived.password = Secret();
  if (std::optional<Installation>& installation = derived.installation.installation) {
    installation->proxy_user = Secret();
    installation->proxy_password = Secret();
  }
}

RunDerivation derive_run(const Secret& run_argument, const Environment& environment,
                         const std::string& executable_dir) {
  RunDerivation derived;
  read_start_up_values(environment, derived.settings);
  derived.installation = load_installation(installation_path(environment, executable_dir));
  std::optional<Installation>& installation = derived.installation.installation;
  // The default password is needed no longer than the argument's split.
  const Secret default_password =
      installation ? std::move(installation->default_password) : Secret();
  const ArgumentSplit split = split_run_argument(run_argument.reveal(), default_password.reveal());
  derived.start = split.outcome;
  derived.asks_help = split.asks_help;
  // An ask for help stops here, so company_cuit and form_picture_dir are not filled in.
  if (split.asks_help) return derived;
  derive_settings(split.positions, environment, derived.settings);
  if (split.outcome == ArgumentSplit::Outcome::settings) {
    derived.password = Secret(trimmed_part(split.password.reveal()));
  }
  if (installation) derived.settings.company_cuit = installation->company_cuit;
  derived.settings.form_picture_dir = installed_data_directory(executable_dir);
  return derived;
}

}  // namespace zorpcot
