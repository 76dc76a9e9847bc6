#include "app/reprint.h"

#include "app/run_derivation.h"
#include "app/run_sequence.h"
#include "core/fault_handler.h"
#include "core/report.h"
#include "core/results_reader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "receipt/receipt.h"
#include "receipt/receipt_layout.h"

namespace zorpcot {
namespace {

const std::string kRefused = "REIMPRESION IMPOSIBLE: ";

// How the refusals name the service modes.
const char* mode_text(ServiceMode mode) {
  return mode == ServiceMode::production ? "PRODUCCION" : "PRUEBA";
}

// Why the results file read cannot give this argument's receipt; nothing when it can.
std::optional<std::string> refusal(const ResultsReading& reading, const RunDerivation& derived) {
  const RunSettings& settings = derived.settings;
  switch (reading.status) {
    case ResultsReading::Status::missing:
      return kRefused + "NO HAY RESULTADOS EN " + settings.results_file;
    case ResultsReading::Status::unreadable:
      return kRefused + settings.results_file + " NO ES UN ARCHIVO DE RESULTADOS COMPLETO (LINEA " +
             std::to_string(reading.bad_line) + ")";
    case ResultsReading::Status::read:
      break;
  }
  const RecordedRun& run = reading.run;
  if (derived.start == ArgumentSplit::Outcome::missing_jurisdiction) {
    return std::string(kMissingJurisdiction);
  }
  if (!run.page) return kRefused + "LA CORRIDA NO OBTUVO COT";
  // Refused rather than drawn: a page of one jurisdiction or mode must not come out under
  // another's form or without (or with) the test banner.
  if (run.jurisdiction != settings.jurisdiction) {
    return kRefused + "LA CORRIDA ES DE JURISDICCION " + run.jurisdiction + ", NO " +
           settings.jurisdiction;
  }
  if (run.mode != settings.mode) {
    return kRefused + "LA CORRIDA ES DE MODO " + mode_text(run.mode) + ", NO " +
           mode_text(settings.mode);
  }
  return std::nullopt;
}

}  // namespace

ReprintOutcome reprint(const Secret& run_argument, Platform& platform,
                       const std::string& executable_dir) {
  Operation op("reprint");
  const LocalTime started = platform.clock.now();
  RunDerivation derived = derive_run(run_argument, platform.environment, executable_dir);
  forget_secrets(derived);  // nothing is sent
  const RunSettings& settings = derived.settings;
  FileLock turn;  // as in run: held until the report, declared after it, has closed the files
  Report report(platform.notices, settings);
  if (answered_help(derived, report)) return ReprintOutcome::refused;

  turn = FileLock::wait_for(settings.turn_lock_file);
  // The error file the run wrote: its short name when only that one is there.
  if (!is_regular_file(settings.error_file) && is_regular_file(settings.error_file_short)) {
    report.switch_error_file(settings.error_file_short);
  }
  const ResultsReading reading = read_results_file(settings.results_file);
  const std::optional<std::string> refused = refusal(reading, derived);
  ReprintSummary summary{ReprintOutcome::refused, started, started, {}, {}};
  if (refused) {
    report.problem(*refused, Shown::always);
  } else {
    summary.outcome = ReprintOutcome::reprinted;
    summary.receipt = print_receipt(
        settings, reprinted_elements(*reading.run.page, platform.clock.now()), platform, report);
  }
  // A line is added only after a complete run's lines, never after a foreign or cut one.
  if (reading.status == ResultsReading::Status::read) {
    summary.ended = platform.clock.now();
    summary.error_lines = report.error_lines();
    report.results_line(reprint_results_line(summary));
  }
  return summary.outcome;
}

}  // namespace zorpcot
