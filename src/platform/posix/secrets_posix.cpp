/*
 * Turns off core dumps for the process and wipes secrets from memory.
 */
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/secrets.h"

namespace zorpcot {

void protect_process_memory() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Unlike memset, explicit_bzero is not optimised away when the bytes are never read again.
void erase_secret_bytes(char* bytes, std::size_t count) { explicit_bzero(bytes, count); }

}  // namespace zorpcot
