#pragma once

#include <functional>

namespace zorpcot {

// Handles the window messages waiting for this thread (painting, timers), without blocking.
void pump_window_messages();

// Runs the work on a thread of its own while this thread goes on handling window messages, so
// that its windows keep painting; returns when the work is done.
void run_while_pumping(const std::function<void()>& work);

}  // namespace zorpcot
