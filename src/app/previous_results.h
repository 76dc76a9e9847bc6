#pragma once

#include <string>

#include "core/report.h"
#include "core/run_settings.h"

namespace zorpcot {

// Deletes one result file of the previous run when it exists; true when it no longer exists
// afterwards. When it is still there: the error-file line "ERROR AL BORRAR " + name and the
// warning "ERROR AL BORRAR ARCHIVO" (unless silent, or always when that line could not be
// written), and false.
bool delete_previous_result(const std::string& path, Report& report);

// Deletes the previous run's output file, error file (long, then short name), request copy and
// answer file in that order; stops at the first that cannot be deleted.
bool clear_previous_results(const RunSettings& settings, Report& report);

}  // namespace zorpcot
