/*
 * Advises the kernel to back a large buffer with huge pages, as a hint whose result is ignored.
 */
#include <sys/mman.h>

#include <cstdint>

#include "platform/memory.h"

namespace zorpcot {

void prefer_large_pages(void* data, std::size_t size) {
  constexpr std::uintptr_t kPage = 4096;
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end rounds down, so no neighbouring bytes are advised: 4097
  // becomes 8192.
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = (start + size) & ~(kPage - 1);
  if (last <= first || last - first < kLargePage) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace zorpcot
