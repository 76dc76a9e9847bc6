/*
 * Catches fatal signals and writes the fault report and notice through direct system calls, as the
 * process state can no longer be relied on. A signal passes from on_signal to the registered
 * callback, and the process then ends through fault_exit. The log and notice functions compose
 * into one static buffer, so they must run one after the other. Calling prepare_fault_sink before
 * the handlers are installed gives them their alternate stack from the start.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>

#include "platform/fault_sink.h"
#include "platform/fault_text.h"

namespace zorpcot {
namespace {

FatalSignalCallback g_callback = nullptr;
// Static memory, so that a handler still has 64 KiB to run on when the fault is an overflow of the
// normal stack.
char g_alternate_stack[1 << 16];
FaultText g_buffer;

// A write may take only part of the data, so the loop moves on by what was taken until nothing is
// left.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the earlier log after the new report; false when any of it could not be copied.
bool copy_earlier_reports(const char* log, int fresh) {
  const int old = ::open(log, O_RDONLY | O_CLOEXEC);
  if (old < 0) return errno == ENOENT;  // no earlier reports
  char chunk[4096];
  ssize_t count = 0;
  bool copied = true;
  while (copied && (count = ::read(old, chunk, sizeof chunk)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    // A read error leaves count negative, which makes copied false and ends the loop; the caller
    // then keeps the old log.
    copied = count > 0 && write_all(fresh, chunk, static_cast<std::size_t>(count));
  }
  ::close(old);
  return copied;
}

FaultMoment fault_moment() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return FaultMoment{now.tv_sec, static_cast<int>(now.tv_nsec / 1'000'000)};
}

void on_signal(int number) {
  const char* name = "SIGNAL";
  const char* description = "senal fatal";
  switch (number) {
    case SIGSEGV:
      name = "SIGSEGV";
      description = "acceso a memoria invalido";
      break;
    case SIGBUS:
      name = "SIGBUS";
      description = "error de bus";
      break;
    case SIGFPE:
      name = "SIGFPE";
      description = "error aritmetico";
      break;
    case SIGILL:
      name = "SIGILL";
      description = "instruccion ilegal";
      break;
    case SIGABRT:
      name = "SIGABRT";
      description = "terminacion anormal";
      break;
    default:
      break;
  }
  if (g_callback != nullptr) g_callback(name, description);
  // The handler must not return: after a fault such as SIGSEGV the same instruction would run
  // again.
  fault_exit();
}

}  // namespace

void prepare_fault_sink(const char* notice_file) {
  set_fault_notice_file(notice_file);
  // The alternate stack is a per-thread setting, so this covers only the calling thread.
  stack_t stack{};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  ::sigaltstack(&stack, nullptr);
}

void install_fatal_signal_handler(FatalSignalCallback callback) {
  // Stored before any handler is installed, so that a signal arriving at once finds it.
  g_callback = callback;
  struct sigaction action {};
  action.sa_handler = on_signal;
  // SA_RESETHAND restores the default action on entry, so a second fault of the same kind inside
  // the handler ends the process instead of entering it again.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    ::sigaction(number, &action, nullptr);
  }
}

void fault_log_prepend(const char* kind, const char* name, const char* description,
                       const char* const* chain, int depth, const char* title) {
  FaultText& out = g_buffer;
  out.size = 0;
  compose_fault_report(out, FaultFacts{kind, name, description, chain, depth}, title,
                       fault_moment());

  const char* kLog = "ErrorLog.htm";
  const char* kNew = "ErrorLog.htm.new";
  // The new log is built under a second name in the working directory; truncation clears what an
  // interrupted run may have left there.
  const int fresh = ::open(kNew, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fresh < 0) return;
  // The new log replaces the old one only when it holds every earlier report.
  const bool complete = write_all(fresh, out.data, out.size) && copy_earlier_reports(kLog, fresh) &&
                        ::fsync(fresh) == 0;
  ::close(fresh);
  // The rename swaps the finished log in as one step. On failure only the partial file is removed
  // and the old log stays as it was.
  if (complete) {
    ::rename(kNew, kLog);
  } else {
    ::unlink(kNew);
  }
}

void fault_notice_raw(const char* title, const char* kind, const char* name,
                      const char* description, const char* const* chain, int depth) {
  // Kept apart from the shared buffer, because that buffer receives the JSON or console form built
  // from this text.
  FaultText text;
  compose_fault_notice(text, FaultFacts{kind, name, description, chain, depth});
  FaultText& out = g_buffer;
  out.size = 0;
  if (const char* notice_file = fault_notice_file()) {
    compose_notice_json(out, title, text.c_str(), fault_moment());
    const int fd = ::open(notice_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && write_all(fd, out.data, out.size);
    if (fd >= 0) ::close(fd);
    if (written) return;
    out.size = 0;  // the notice log cannot take it: standard error does
  }
  compose_console_notice(out, title, text.c_str());
  write_all(2, out.data, out.size);
}

// Unlike exit, _exit runs no exit handlers or static destructors and flushes no stdio buffers,
// which could hang or fault again here.
void fault_exit() { ::_exit(1); }

}  // namespace zorpcot
