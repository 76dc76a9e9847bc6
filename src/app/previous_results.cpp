#include "app/previous_results.h"

#include "platform/files.h"

namespace zorpcot {
namespace {

// Deletes one result file of the previous run when it exists; true when it no longer exists
// afterwards. When it is still there: the error-file line "ERROR AL BORRAR " + name and the
// warning "ERROR AL BORRAR ARCHIVO" (unless silent, or always when that line could not be
// written), and false.
bool delete_previous_result(const std::string& path, Report& report) {
  if (is_regular_file(path)) delete_file(path);
  if (!is_regular_file(path)) return true;
  // Unless the error file says so, the caller would take the old lines for this run's: then
  // the warning is shown even in silent mode.
  const bool recorded = report.error_line("ERROR AL BORRAR " + path);
  report.warning("ERROR AL BORRAR ARCHIVO\r\n" + path, report.version(),
                 recorded ? Shown::unless_silent : Shown::always);
  return false;
}

// Deletes the previous run's output file, error file (long, then short name), request copy and
// answer file in that order; stops at the first that cannot be deleted.
bool clear_previous_results(const RunSettings& settings, Report& report) {
  for (const std::string* path :
       {&settings.output_file, &settings.error_file, &settings.error_file_short,
        &settings.request_copy_file, &settings.answer_file}) {
    if (!delete_previous_result(*path, report)) return false;
  }
  return true;
}

}  // namespace

ClearedResults clear_every_previous_result(const RunSettings& settings, Report& report) {
  const std::string& results = settings.results_file;
  if (is_regular_file(results)) delete_file(results);
  const bool results_cleared = !is_regular_file(results);
  const bool others_cleared = clear_previous_results(settings, report);
  if (!results_cleared) delete_previous_result(results, report);
  return {results_cleared, results_cleared && others_cleared};
}

}  // namespace zorpcot
