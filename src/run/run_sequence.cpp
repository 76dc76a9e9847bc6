/*
 * Takes one run from its argument to the printed receipt. MAIN splits the argument, derives the
 * settings, clears old results and checks the input files, then hands one shared RunContext to the
 * input, submission and printing stages in turn. A failure before the COT is granted ends the run
 * with a result whose texts are empty; after that the result is a submission, even if the
 * temporary file cannot be deleted.
 */
#include "run/run_sequence.h"

#include "cot/submission.h"
#include "input/shipment_records.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "receipt/receipt.h"
#include "run/fault_handler.h"
#include "run/installation.h"
#include "run/previous_results.h"
#include "run/report.h"
#include "run/run_context.h"
#include "run/run_settings.h"

namespace zorpcot {
namespace {

RunResult result(RunResult::Kind kind) { return RunResult{kind, "", "", "", ""}; }

// The warning for a missing input file, shown even in silent mode, and its error-file line.
void report_missing(Report& report, const std::string& what, const std::string& long_name,
                    const std::string& short_name) {
  report.warning(what + "\r\n" + long_name + " O\r\n" + short_name, report.version(),
                 Shown::always);
  report.error_line(what);
}

// Clears the previous run's output, error, request-copy and answer files in that order;
// stops at the first that cannot be deleted.
bool clear_previous_results(const RunSettings& settings, Report& report) {
  for (const std::string* path : {&settings.CFILESALIDA, &settings.CFILEERROR,
                                  &settings.CFILEXMLENVIADO, &settings.CFILEXMLRECIBIDO}) {
    if (!BORRA(*path, report)) return false;
  }
  return true;
}

// Finds the input files; switches the error file to its short name when only the
// short-named header file is there.
bool input_files_present(RunSettings& settings, Report& report) {
  if (!is_regular_file(settings.CFILECABECERA)) {
    if (!is_regular_file(settings.CFILECABECERASM)) {
      report_missing(report, "FALTA ARCHIVO CABECERA", settings.CFILECABECERA,
                     settings.CFILECABECERASM);
      return false;
    }
    // Set before the articles check, so that its error line already goes to the short name.
    settings.CFILEERROR = settings.CPATHOUT + "zpcoterr.txt";
  }
  // Either name will do, whichever header name was found: a long-named header with short-named
  // articles passes.
  if (!is_regular_file(settings.CFILEARTICULOS) && !is_regular_file(settings.CFILEARTICULOSSM)) {
    report_missing(report, "FALTA ARCHIVO ARTICULOS", settings.CFILEARTICULOS,
                   settings.CFILEARTICULOSSM);
    return false;
  }
  return true;
}

// Deletes the temporary request file after a successful run; a failure is shown unless silent.
void delete_temporary_request(const RunState& state, Report& report) {
  const int error = delete_file(state.CARCHPEDIDOTMP);
  if (error == 0) return;
  std::string code = std::to_string(error);
  // Pads on the left to five places: 2 becomes four spaces and the digit, while longer codes stay
  // whole.
  if (code.size() < 5) code.insert(0, 5 - code.size(), ' ');
  report.warning("ERROR BORRADO ARCHIVO TEMPORAL\r\n" + state.CARCHPEDIDOTMP + "\r\nERROR: " + code,
                 "", Shown::unless_silent);
}

}  // namespace

RunResult MAIN(const std::optional<std::string>& run_argument, Platform& platform,
               const std::string& executable_dir) {
  Operation op("MAIN");
  RunSettings settings;
  Report report(platform.notices, settings);

  // Comes first because it sets LDEBUG, tested next, and CVERSION, the title of later notices.
  read_start_up_values(platform.environment, settings);
  if (settings.LDEBUG) report.information("MODO DEBUG", "", Shown::always);
  const InstallationLoad installation =
      load_installation(installation_path(platform.environment, executable_dir));

  // A failed load is not reported yet: with "" as the password, help and a missing jurisdiction
  // can still be answered without an installation. The report waits until derive_settings has set
  // the error file's path.
  const std::string default_password =
      installation.installation ? installation.installation->default_password : "";
  const ArgumentSplit split = split_run_argument(run_argument, default_password);
  if (split.outcome == ArgumentSplit::Outcome::missing_jurisdiction) {
    report.warning("FALTA INDICAR JURISDICCION...", settings.CVERSION, Shown::always);
    return result(RunResult::Kind::no_value);
  }
  if (split.outcome == ArgumentSplit::Outcome::help) {
    report.information(usage_text(), usage_title(), Shown::always);
    return result(RunResult::Kind::list_false);
  }
  derive_settings(split.positions, platform.environment, settings);
  RunState state;

  // Must precede the checks below, since they write to the error file and clearing it later would
  // delete their lines. It also keeps an earlier run's answer from passing for this one's when the
  // run stops early.
  if (!clear_previous_results(settings, report)) return result(RunResult::Kind::list_false);
  if (!installation.installation) {
    report.warning(installation.problem.notice, settings.CVERSION, Shown::always);
    report.error_line(installation.problem.error_line);
    return result(RunResult::Kind::list_false);
  }
  settings.CCUITEMPRESA = installation.installation->company_cuit;
  if (!input_files_present(settings, report)) return result(RunResult::Kind::list_false);

  // The context holds references to these locals, so what one stage writes into state is what the
  // next one reads, and no stage may keep the context beyond MAIN.
  RunContext run{settings, state, *installation.installation, platform, report};
  // Ends as bare_false and adds no notice or error line here, unlike the failure of PIDOCOT below.
  if (!LEODATOSENTRADA(run)) return result(RunResult::Kind::bare_false);
  if (!PIDOCOT(run)) {
    report.warning("ERROR AL TRAMITAR EL COT", "", Shown::unless_silent);
    report.error_line("ERROR AL TRAMITAR EL COT");
    return result(RunResult::Kind::list_false);
  }

  state.CMENSAJE = "NUEVO COT: " + state.CNROCOT + "\r\nCOD. INTEGRIDAD:\r\n" + state.CCODINTEG;
  report.information(state.CMENSAJE, settings.CVERSION, Shown::unless_silent);
  if (settings.LIMPRIME) IMPRIMIRCOT(run);
  // Reached only after a granted COT; the early returns above do not make this call.
  delete_temporary_request(state, report);
  return RunResult{RunResult::Kind::submission, state.CMENSAJE, state.CNROUNICO, state.CNROCOT,
                   state.CCODINTEG};
}

}  // namespace zorpcot
