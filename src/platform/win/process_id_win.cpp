/*
 * Gives the Windows process ID as a plain long.
 */
#include <windows.h>

#include "platform/process_id.h"

namespace zorpcot {

long current_process_id() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace zorpcot
