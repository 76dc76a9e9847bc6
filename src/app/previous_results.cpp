#include "app/previous_results.h"

#include "platform/files.h"

namespace zorpcot {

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

bool clear_previous_results(const RunSettings& settings, Report& report) {
  for (const std::string* path :
       {&settings.output_file, &settings.error_file, &settings.error_file_short,
        &settings.request_copy_file, &settings.answer_file}) {
    if (!delete_previous_result(*path, report)) return false;
  }
  return true;
}

}  // namespace zorpcot
