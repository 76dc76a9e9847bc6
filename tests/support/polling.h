#pragma once

#include <chrono>
#include <thread>

namespace zorpcot::test {

// Asks ready() every 20 ms until it says true or timeout_ms passes; its last answer.
template <typename Ready>
bool poll_until(Ready ready, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace zorpcot::test
