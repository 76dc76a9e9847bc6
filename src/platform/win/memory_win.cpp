#include "platform/memory.h"

namespace zorpcot {

// Large pages on Windows need a privilege that ordinary accounts lack; the hint is left out.
void prefer_large_pages(void*, std::size_t) {}

}  // namespace zorpcot
