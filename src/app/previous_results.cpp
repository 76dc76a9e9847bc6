#include "app/previous_results.h"

#include "platform/files.h"

namespace zorpcot {
namespace {

// Deletes the file when it exists; true when it no longer exists afterwards.
bool deleted(const std::string& path) {
  if (is_regular_file(path)) delete_file(path);
  return !is_regular_file(path);
}

// The error-file line "ERROR AL BORRAR " + name and the warning "ERROR AL BORRAR ARCHIVO"
// (unless silent, or always when that line could not be written).
void report_undeletable(const std::string& path, Report& report) {
  // Unless the error file says so, the caller would take the old lines for this run's: then
  // the warning is shown even in silent mode.
  const bool recorded = report.error_line("ERROR AL BORRAR " + path);
  report.warning("ERROR AL BORRAR ARCHIVO\r\n" + path, report.version(),
                 recorded ? Shown::unless_silent : Shown::always);
}

// Deletes the previous run's output file, error file (long, then short name), request copy and
// answer file in that order; stops at the first that cannot be deleted.
bool clear_previous_results(const RunSettings& settings, Report& report) {
  for (const std::string* path :
       {&settings.output_file, &settings.error_file, &settings.error_file_short,
        &settings.request_copy_file, &settings.answer_file}) {
    if (!deleted(*path)) {
      report_undeletable(*path, report);
      return false;
    }
  }
  return true;
}

}  // namespace

ClearedResults clear_every_previous_result(const RunSettings& settings, Report& report) {
  const bool results_cleared = deleted(settings.results_file);
  const bool others_cleared = clear_previous_results(settings, report);
  if (!results_cleared) report_undeletable(settings.results_file, report);
  return {results_cleared, results_cleared && others_cleared};
}

}  // namespace zorpcot
