#include "app/run_sequence.h"

#include <cstdint>
#include <utility>

#include "app/previous_results.h"
#include "core/answer_outcome.h"
#include "core/batch.h"
#include "core/conversions.h"
#include "core/fault_handler.h"
#include "core/installation.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "cot/answer.h"
#include "cot/request_file.h"
#include "cot/result_lines.h"
#include "cot/service_exchange.h"
#include "input/batch_reader.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "receipt/receipt.h"

namespace zorpcot {
namespace {

// A run that ended without a submission.
RunResult ended(RunResult::Kind kind) { return RunResult{kind, "", "", "", ""}; }

// The warning for a missing input file, shown even in silent mode, and its error-file line.
void report_missing(Report& report, const std::string& what, const std::string& long_name,
                    const std::string& short_name) {
  report.warning(what + "\r\n" + long_name + " O\r\n" + short_name, report.version(),
                 Shown::always);
  report.error_line(what);
}

// Finds the input files; switches the error file to its short name when only the
// short-named header file is there.
bool input_files_present(RunSettings& settings, Report& report) {
  if (!is_regular_file(settings.header_file)) {
    if (!is_regular_file(settings.header_file_short)) {
      report_missing(report, "FALTA ARCHIVO CABECERA", settings.header_file,
                     settings.header_file_short);
      return false;
    }
    settings.error_file = settings.error_file_short;
  }
  if (!is_regular_file(settings.items_file) && !is_regular_file(settings.items_file_short)) {
    report_missing(report, "FALTA ARCHIVO ARTICULOS", settings.items_file,
                   settings.items_file_short);
    return false;
  }
  return true;
}

// Room the result files must have before a batch is sent: a generous line per shipment and
// the run's own lines.
constexpr std::uint64_t kRoomPerShipment = 512;
constexpr std::uint64_t kRoomPerRun = 4096;

// Nothing is sent whose results cannot be recorded: when the output folder cannot take the
// output and error files (missing, not a folder, read-only, full), a warning that is shown
// even in silent mode, since the files cannot tell the caller, and an error-file line in case
// that file still can take one.
bool results_recordable(const Batch& batch, Report& report) {
  const auto problem = report.unrecordable(kRoomPerRun + kRoomPerShipment * batch.shipments.size());
  if (!problem) return true;
  report.warning("ERROR AL GRABAR ARCHIVO\r\n" + problem->path +
                     "\r\nERROR: " + error_code_text(problem->error) + "\r\nLOTE NO ENVIADO",
                 report.version(), Shown::always);
  report.error_line("ERROR AL GRABAR " + problem->path);
  return false;
}

// The run argument names no jurisdiction. The previous results in the output folder it names
// are cleared first, so that the caller never takes them for this run's, and the error file
// says why; an argument that asks for the usage notice is a person's, and touches no file.
void refuse_missing_jurisdiction(ArgumentSplit& split, const Environment& environment,
                                 RunSettings& settings, Report& report) {
  const std::string text = "FALTA INDICAR JURISDICCION...";
  if (split.asks_help) {
    erase_secret(split.positions[3]);
    report.warning(text, settings.version_title, Shown::always);
    return;
  }
  derive_settings(split.positions, environment, settings);
  erase_secret(split.positions[3]);
  erase_secret(settings.password);
  clear_previous_results(settings, report);
  report.problem(text, Shown::always);
}

// What a successful submission leaves: the request file written and the answer's outcome.
struct Submission {
  RequestFile request;
  AnswerOutcome outcome;
};

// Writes the request file, makes sure its results can be recorded, posts it, reads the answer
// and records its outcome; nothing when the batch is refused, its results could not be
// recorded, the connection fails or the answer grants no COT, each failure reported where it
// happened.
std::optional<Submission> submit(Batch& batch, const RunSettings& settings,
                                 const Installation& installation, Platform& platform,
                                 Report& report) {
  Operation op("submit");
  std::optional<RequestFile> request = write_request_file(batch, settings, installation.origin_cuit,
                                                          platform.random, platform.clock, report);
  if (!request || !results_recordable(batch, report)) return std::nullopt;
  std::optional<std::string> answer =
      exchange_request(request->path, settings, installation, platform, report);
  if (!answer) return std::nullopt;
  AnswerOutcome outcome = interpret_answer(std::move(*answer));
  if (!record_outcome(outcome, request->path, report)) return std::nullopt;
  return Submission{std::move(*request), std::move(outcome)};
}

// Deletes the temporary request file after a successful run; a failure is shown unless silent.
void delete_temporary_request(const std::string& path, Report& report) {
  const int error = delete_file(path);
  if (error == 0) return;
  report.warning(
      "ERROR BORRADO ARCHIVO TEMPORAL\r\n" + path + "\r\nERROR: " + error_code_text(error), "",
      Shown::unless_silent);
}

}  // namespace

RunResult run(const std::optional<std::string>& run_argument, Platform& platform,
              const std::string& executable_dir) {
  Operation op("run");
  RunSettings settings;
  Report report(platform.notices, settings);

  read_start_up_values(platform.environment, settings);
  if (settings.debug) report.information("MODO DEBUG", "", Shown::always);
  InstallationLoad installation =
      load_installation(installation_path(platform.environment, executable_dir));

  std::string default_password =
      installation.installation ? installation.installation->default_password : "";
  ArgumentSplit split = split_run_argument(run_argument, default_password);
  erase_secret(default_password);
  if (installation.installation) erase_secret(installation.installation->default_password);
  if (split.outcome == ArgumentSplit::Outcome::missing_jurisdiction) {
    refuse_missing_jurisdiction(split, platform.environment, settings, report);
    return ended(RunResult::Kind::missing_jurisdiction);
  }
  if (split.outcome == ArgumentSplit::Outcome::help) {
    report.information(usage_text(), usage_title(), Shown::always);
    return ended(RunResult::Kind::ended_early);
  }
  derive_settings(split.positions, platform.environment, settings);
  erase_secret(split.positions[3]);  // the password: the settings hold the one copy needed

  if (!clear_previous_results(settings, report)) return ended(RunResult::Kind::ended_early);
  if (!installation.installation) {
    report.warning(installation.problem.notice, settings.version_title, Shown::always);
    report.error_line(installation.problem.error_line);
    return ended(RunResult::Kind::ended_early);
  }
  settings.company_cuit = installation.installation->company_cuit;
  if (!input_files_present(settings, report)) return ended(RunResult::Kind::ended_early);

  std::optional<Batch> batch = read_batch(settings, platform, report);
  if (!batch) return ended(RunResult::Kind::input_refused);
  const std::optional<Submission> submission =
      submit(*batch, settings, *installation.installation, platform, report);
  erase_secret(settings.password);  // not needed after the exchange
  erase_secret(installation.installation->proxy_password);
  if (!submission) {
    report.problem("ERROR AL TRAMITAR EL COT", Shown::unless_silent, Titled::untitled);
    return ended(RunResult::Kind::ended_early);
  }

  const AnswerOutcome& outcome = submission->outcome;
  const std::string message =
      "NUEVO COT: " + outcome.cot_number + "\r\nCOD. INTEGRIDAD:\r\n" + outcome.integrity_code;
  report.information(message, settings.version_title, Shown::unless_silent);
  if (settings.print) {
    print_receipt(settings, batch->shipments, outcome, submission->request.recipients, platform);
  }
  delete_temporary_request(submission->request.path, report);
  return RunResult{RunResult::Kind::submitted, message, outcome.last_unique_number(),
                   outcome.cot_number, outcome.integrity_code};
}

}  // namespace zorpcot
