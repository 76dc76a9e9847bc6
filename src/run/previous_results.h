#pragma once

#include <string>

namespace zorpcot {

class Report;

// BORRA: deletes the file when it exists; true when it no longer exists afterwards. When it
// is still there: the warning "ERROR AL BORRAR ARCHIVO" (unless silent) and the error-file
// line "ERROR AL BORRAR " + name, and false.
bool BORRA(const std::string& path, Report& report);

}  // namespace zorpcot
