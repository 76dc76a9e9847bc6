#include <windows.h>

#include <cstddef>

#include "platform/secrets.h"

namespace zorpcot {

// No error report (with its memory dump) is made for this process by the system; faults are
// reported by the fault handler alone.
void protect_process_memory() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }

void erase_secret_bytes(char* bytes, std::size_t count) { SecureZeroMemory(bytes, count); }

}  // namespace zorpcot
