#include <windows.h>

#include <string>

#include "platform/secrets.h"

namespace zorpcot {

// No error report (with its memory dump) is made for this process by the system; faults are
// reported by the fault handler alone.
void protect_process_memory() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }

void erase_secret(std::string& text) {
  text.resize(text.capacity());  // the spare capacity may hold older contents
  SecureZeroMemory(text.data(), text.size());
  text.clear();
}

}  // namespace zorpcot
