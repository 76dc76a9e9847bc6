#pragma once

#include <cstddef>

namespace zorpcot {

// Asks the system to back the memory with large pages where it can: a buffer of tens of
// megabytes that is filled once then costs a few page faults instead of one per 4 KiB page.
// Only a hint: nothing changes for the program either way.
void prefer_large_pages(void* data, std::size_t size);

}  // namespace zorpcot
