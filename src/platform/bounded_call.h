#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zorpcot {

// Runs the call on a detached thread and waits at most timeout_ms for its result: for calls
// that cannot be bounded themselves (a host-name lookup). The thread may finish after the
// caller stopped waiting; it frees what it holds then. nullopt when the time ran out; throws
// std::system_error when no thread could be started.
template <typename Result, typename Call>
std::optional<Result> call_within(Call call, int timeout_ms) {
  struct Pending {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<Result> result;
  };
  auto pending = std::make_shared<Pending>();
  std::thread([pending, call = std::move(call)] {
    Result result = call();
    std::lock_guard lock(pending->mutex);
    pending->result = std::move(result);
    pending->finished.notify_one();
  }).detach();
  std::unique_lock lock(pending->mutex);
  pending->finished.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return pending->result.has_value(); });
  return pending->result;
}

}  // namespace zorpcot
