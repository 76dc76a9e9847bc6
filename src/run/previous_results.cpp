/*
 * Deletes a file and judges success by whether it is gone afterwards, so that a file that never
 * existed counts as deleted.
 */
#include "run/previous_results.h"

#include "platform/files.h"
#include "run/report.h"

namespace zorpcot {

bool BORRA(const std::string& path, Report& report) {
  if (is_regular_file(path)) delete_file(path);
  if (!is_regular_file(path)) return true;
  report.warning("ERROR AL BORRAR ARCHIVO\r\n" + path, report.version(), Shown::unless_silent);
  report.error_line("ERROR AL BORRAR " + path);
  return false;
}

}  // namespace zorpcot
