#pragma once

namespace zorpcot {

// The operating system's number of this process; safe to call from a fault handler.
long current_process_id();

}  // namespace zorpcot
