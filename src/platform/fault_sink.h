#pragma once

namespace zorpcot {

// Async-signal-safe reporting of a fatal fault: the fault log, the stop notice without the
// notices object, and the exit. Used by the fault handler; nothing here allocates.

// Called with the signal's name and a short description when a fatal signal arrives.
using FatalSignalCallback = void (*)(const char* name, const char* description);

// Prepares a separate stack so that a stack overflow can still be reported, and sends raw
// stop notices to the notice-log file (standard error when null).
void prepare_fault_sink(const char* notice_file);

// Where raw stop notices go from now on: a notice-log file, or standard error when null.
void set_fault_notice_file(const char* notice_file);

// Routes SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT to the callback.
void install_fatal_signal_handler(FatalSignalCallback callback);

// Puts one HTML-escaped report ahead of the earlier ones in ErrorLog.htm in the current
// directory. The new log is written beside the old one and renamed over it, so a crash
// while writing loses no earlier report.
void fault_log_prepend(const char* kind, const char* name, const char* description,
                       const char* const* chain, int depth, const char* title);

// Shows the stop notice through the remembered sink.
void fault_notice_raw(const char* title, const char* kind, const char* name,
                      const char* description, const char* const* chain, int depth);

// Ends the process with status 1 at once.
[[noreturn]] void fault_exit();

}  // namespace zorpcot
