#include "app/run_sequence.h"

#include <cstdint>
#include <utility>

#include "app/previous_results.h"
#include "app/run_derivation.h"
#include "core/answer_outcome.h"
#include "core/batch.h"
#include "core/conversions.h"
#include "core/fault_handler.h"
#include "core/installation.h"
#include "core/receipt_outcome.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "core/shipment_view.h"
#include "cot/answer.h"
#include "cot/request_file.h"
#include "cot/request_records.h"
#include "cot/result_lines.h"
#include "cot/service_exchange.h"
#include "cot/shipment_results.h"
#include "input/batch_reader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/secrets.h"
#include "receipt/receipt.h"
#include "receipt/receipt_layout.h"

namespace zorpcot {
namespace {

// The warning for a missing input file, shown even in silent mode, and its error-file line.
void report_missing(Report& report, const std::string& what, const std::string& long_name,
                    const std::string& short_name) {
  report.warning(what + "\r\n" + long_name + " O\r\n" + short_name, report.version(),
                 Shown::always);
  report.error_line(what);
}

// Finds the input files; switches the error file to its short name when only the
// short-named header file is there.
bool input_files_present(const RunSettings& settings, Report& report) {
  if (!is_regular_file(settings.header_file)) {
    if (!is_regular_file(settings.header_file_short)) {
      report_missing(report, "FALTA ARCHIVO CABECERA", settings.header_file,
                     settings.header_file_short);
      return false;
    }
    report.switch_error_file(settings.error_file_short);
  }
  if (!is_regular_file(settings.items_file) && !is_regular_file(settings.items_file_short)) {
    report_missing(report, "FALTA ARCHIVO ARTICULOS", settings.items_file,
                   settings.items_file_short);
    return false;
  }
  return true;
}

// Room the result files must have before a batch is sent: a generous line per shipment in the
// output and error files, three times that in the results file (its shipment line, its errors
// again in the run's line, and its line of the receipt's page there) besides the shipment's own
// texts (six bytes each at most, escaped), and the run's own lines.
constexpr std::uint64_t kRoomPerShipment = 512;
constexpr std::uint64_t kRoomPerRun = 4096;
constexpr std::uint64_t kEscapedByte = 6;

std::uint64_t room_for_results(const Batch& batch) {
  std::uint64_t bytes = 2 * kRoomPerRun;
  for (std::size_t i = 0; i < batch.shipments.size(); ++i) {
    const EditableRow& shipment = batch.shipments[i];
    const std::size_t texts = unique_number(shipment).size() + recipient_text(shipment).size() +
                              field(shipment, ShipmentField::document_number).size() +
                              batch.written_document_numbers[i].size();
    bytes += 4 * kRoomPerShipment + kEscapedByte * texts;
  }
  return bytes;
}

// Nothing is sent whose results cannot be recorded: when the output folder cannot take the
// output, error and results files (missing, not a folder, read-only, full), a warning that is
// shown even in silent mode, since the files cannot tell the caller, and an error-file line in
// case that file still can take one.
bool results_recordable(const Batch& batch, Report& report) {
  const auto problem = report.unrecordable(room_for_results(batch));
  if (!problem) return true;
  report.warning("ERROR AL GRABAR ARCHIVO\r\n" + problem->path +
                     "\r\nERROR: " + error_code_text(problem->error) + "\r\nLOTE NO ENVIADO",
                 report.version(), Shown::always);
  report.error_line("ERROR AL GRABAR " + problem->path);
  return false;
}

// How a submission went: the request file written, the service's answer, and whether it
// grants a COT.
struct Submission {
  RunOutcome outcome = RunOutcome::ended_early;
  std::optional<RequestFile> request;
  std::string request_name;             // the request file's name, without its folder
  std::optional<AnswerOutcome> answer;  // when the service answered
  bool granted = false;                 // the answer grants at least one COT
};

// Writes the request file, makes sure its results can be recorded, posts it with the password,
// reads the answer and records its outcome. Each failure is reported where it happened: the
// batch refused, its results not recordable, the connection failed, an answer that grants no
// COT.
Submission submit(Batch& batch, const RunSettings& settings, const Installation& installation,
                  const Secret& password, Platform& platform, Report& report) {
  Operation op("submit");
  Submission submission;
  RequestWrite written = write_request_file(batch, settings, installation.origin_cuit,
                                            platform.random, platform.clock, report);
  if (!written.file) {
    if (written.input_refused) submission.outcome = RunOutcome::input_refused;
    return submission;
  }
  submission.request = std::move(written.file);
  const std::string& path = submission.request->path;
  submission.request_name = path.substr(settings.temp_dir.size());
  if (!results_recordable(batch, report)) return submission;
  std::optional<std::string> answer =
      exchange_request(path, settings, installation, password, platform, report);
  if (!answer) {
    submission.outcome = RunOutcome::connection_failed;
    return submission;
  }
  submission.answer = interpret_answer(std::move(*answer));
  submission.outcome =
      submission.answer->service_error ? RunOutcome::error_answer : RunOutcome::submitted;
  submission.granted = record_outcome(*submission.answer, path, report);
  return submission;
}

// What a run got to: how it ended and, for the results file, the batch it read, how its
// submission went, the receipt's page when it obtained a COT and what became of the receipt.
struct RunRecord {
  RunOutcome outcome = RunOutcome::ended_early;
  std::optional<Batch> batch;
  std::optional<Submission> submission;
  std::optional<ReceiptContent> page;
  ReceiptOutcome receipt;
};

// A run that ended before its batch was read.
RunRecord ended(RunOutcome outcome) { return RunRecord{outcome, {}, {}, {}, {}}; }

// Deletes the temporary request file after a successful run; a failure is shown unless silent.
void delete_temporary_request(const std::string& path, Report& report) {
  const int error = delete_file(path);
  if (error == 0) return;
  report.warning(
      "ERROR BORRADO ARCHIVO TEMPORAL\r\n" + path + "\r\nERROR: " + error_code_text(error), "",
      Shown::unless_silent);
}

// The granted COT's notice, and the receipt's page when the run asked for it.
ReceiptOutcome announce_granted(const RunSettings& settings, const ReceiptContent& page,
                                Platform& platform, Report& report) {
  const std::string message =
      "NUEVO COT: " + page.batch_cot + "\r\nCOD. INTEGRIDAD:\r\n" + page.integrity_code;
  report.information(message, settings.version_title, Shown::unless_silent);
  if (!settings.print) return {};
  return print_receipt(settings, receipt_elements(page), platform, report);
}

// The run's stages, from the settings file's check on (in this run's turn, the previous
// results cleared), and their early ends. The secrets go once the exchange is over.
RunRecord run_batch(RunDerivation& derived, Platform& platform, Report& report) {
  const RunSettings& settings = derived.settings;
  const InstallationLoad& installation = derived.installation;
  if (!installation.installation) {
    report.warning(installation.problem.notice, settings.version_title, Shown::always);
    report.error_line(installation.problem.error_line);
    return ended(RunOutcome::ended_early);
  }
  if (!input_files_present(settings, report)) return ended(RunOutcome::input_refused);
  RunRecord record = ended(RunOutcome::input_refused);
  record.batch = read_batch(settings, platform, report);
  if (!record.batch) return record;
  record.submission = submit(*record.batch, settings, *installation.installation, derived.password,
                             platform, report);
  forget_secrets(derived);  // not needed after the exchange
  const Submission& submission = *record.submission;
  record.outcome = submission.outcome;
  if (!submission.granted) {
    report.problem("ERROR AL TRAMITAR EL COT", Shown::unless_silent, Titled::untitled);
    return record;
  }
  record.page = receipt_content(settings, record.batch->shipments, *submission.answer,
                                submission.request->recipients);
  record.receipt = announce_granted(settings, *record.page, platform, report);
  delete_temporary_request(submission.request->path, report);
  record.outcome = RunOutcome::submitted;
  return record;
}

// Writes the results file: a line per shipment of the batch, when it was read, then the run's
// line; gives the shipments' verdicts.
ShipmentCounts record_results(const RunRecord& record, const RunSettings& settings,
                              const LocalTime& started, const Clock& clock, Report& report) {
  Operation op("record_results");
  const Submission* submission = record.submission ? &*record.submission : nullptr;
  ShipmentCounts counts;
  if (record.batch) {
    const AnswerOutcome* answer = submission && submission->answer ? &*submission->answer : nullptr;
    const ShipmentEntries entries = answer_entries(*record.batch, answer);
    counts = count_verdicts(entries);
    record_shipment_results(*record.batch, answer, entries, report);
  }
  const RunSummary summary{record.outcome,
                           settings.jurisdiction,
                           settings.mode,
                           submission ? submission->request_name : "",
                           started,
                           clock.now(),
                           counts,
                           record.receipt,
                           record.page ? &*record.page : nullptr,
                           report.error_lines()};
  report.results_line(run_results_line(summary));
  return counts;
}

}  // namespace

bool answered_help(const RunDerivation& derived, Report& report) {
  const RunSettings& settings = derived.settings;
  if (settings.debug) report.information("MODO DEBUG", "", Shown::always);
  if (derived.start == ArgumentSplit::Outcome::help) {
    report.information(usage_text(), usage_title(), Shown::always);
    return true;
  }
  // A person's ask for help without a jurisdiction touches no file.
  if (derived.asks_help) {
    report.warning(kMissingJurisdiction, settings.version_title, Shown::always);
    return true;
  }
  return false;
}

RunResult run(const Secret& run_argument, Platform& platform, const std::string& executable_dir) {
  Operation op("run");
  const LocalTime started = platform.clock.now();
  RunDerivation derived = derive_run(run_argument, platform.environment, executable_dir);
  const RunSettings& settings = derived.settings;
  // Runs sharing the output folder take turns: a run's turn begins before it clears the previous
  // results and ends after its result files are closed (the report, declared after it, holds
  // them open). When the lock file cannot be opened, the run goes on without a turn, and the
  // unwritable output folder is reported where its files are written.
  FileLock turn;
  Report report(platform.notices, settings);
  if (answered_help(derived, report)) {
    const bool usage = derived.start == ArgumentSplit::Outcome::help;
    return {usage ? RunOutcome::usage_shown : RunOutcome::missing_jurisdiction, {}};
  }

  turn = FileLock::wait_for(settings.turn_lock_file);
  const ClearedResults cleared = clear_every_previous_result(settings, report);
  RunRecord record = ended(RunOutcome::ended_early);
  if (derived.start == ArgumentSplit::Outcome::missing_jurisdiction) {
    // The previous results are cleared all the same, so that the caller never takes them for
    // this run's, and the error file says why.
    report.problem(kMissingJurisdiction, Shown::always);
    record = ended(RunOutcome::missing_jurisdiction);
  } else if (cleared.all) {
    record = run_batch(derived, platform, report);
  }
  // The results file is written only when the previous one is gone.
  const ShipmentCounts counts =
      cleared.results_file ? record_results(record, settings, started, platform.clock, report)
                           : ShipmentCounts{};
  return {record.outcome, counts};
}

}  // namespace zorpcot
