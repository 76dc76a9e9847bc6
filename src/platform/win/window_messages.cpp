/*
 * Keeps a thread's windows responsive, by draining its message queue once or by doing so
 * repeatedly while a worker thread runs.
 */
#include "platform/win/window_messages.h"

#include <windows.h>

#include <thread>

namespace zorpcot {

void pump_window_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void run_while_pumping(const std::function<void()>& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) {
    work();
    return;
  }
  std::thread worker([&] {
    work();
    SetEvent(done);
  });
  // WAIT_OBJECT_0 is the event; WAIT_OBJECT_0 + 1 means messages arrived, which are drained before
  // waiting again.
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    pump_window_messages();
  }
  worker.join();
  CloseHandle(done);
  pump_window_messages();
}

}  // namespace zorpcot
