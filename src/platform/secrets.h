#pragma once

#include <string>

namespace zorpcot {

// Keeps the process's memory, and the secrets in it, out of core files and away from
// debuggers of other accounts: no core file is written and the process is not dumpable.
// Called once, first thing at start.
void protect_process_memory();

// Overwrites the text's bytes in a way the compiler may not drop, then empties it.
void erase_secret(std::string& text);

}  // namespace zorpcot
