// Fatal faults on Windows: structured exceptions that nothing handled (access violations, stack
// overflow, ...) and abort(), reported with Win32 calls only.
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/fault_sink.h"
#include "platform/fault_text.h"

namespace zorpcot {
namespace {

// Stays null until install_fatal_signal_handler sets it; until then a handler that runs ends the
// process without a report.
FatalSignalCallback g_callback = nullptr;
// Static storage, so composing a report takes neither heap nor much stack. The log and the notice
// share it: each use starts by setting size to 0 and finishes writing before the other can begin.
FaultText g_buffer;

struct ExceptionName {
  DWORD code;
  const char* name;
  const char* description;
};

constexpr ExceptionName kExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION", "acceso a memoria invalido"},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR", "error de bus"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT", "error de bus"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED",
     "acceso a memoria invalido"},
    {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW", "desborde de pila"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO", "error aritmetico"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW", "error aritmetico"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO", "error aritmetico"},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION", "error aritmetico"},
    {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW", "error aritmetico"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION", "instruccion ilegal"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION", "instruccion ilegal"},
};

// Never returns to the system: fault_exit ends the process, so no filter result is needed. A code
// outside the table is reported under the general name and description set first.
LONG WINAPI on_exception(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  const char* name = "EXCEPTION";
  const char* description = "excepcion del sistema";
  for (const ExceptionName& known : kExceptions) {
    if (known.code == code) {
      name = known.name;
      description = known.description;
    }
  }
  if (g_callback != nullptr) g_callback(name, description);
  fault_exit();
}

// If this handler returned, abort() would still end the process; fault_exit ends it here with exit
// code 1.
void on_abort(int) {
  if (g_callback != nullptr) g_callback("SIGABRT", "terminacion anormal");
  fault_exit();
}

FaultMoment fault_moment() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // 100-nanosecond ticks since 1601-01-01; 11644473600 seconds lie between 1601 and 1970.
  const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // Whole seconds since 1970, then the milliseconds within the second. For 116444736012345678
  // ticks the first division gives 11644473601, so 1 second, and the second gives 11644473601234,
  // so 234 milliseconds.
  return FaultMoment{ticks / 10'000'000 - 11'644'473'600LL,
                     static_cast<int>(ticks / 10'000 % 1000)};
}

bool write_all(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // One call may take only part of the data, so the loop goes on from what was written. A write
    // of zero bytes counts as a failure; otherwise the loop could spin forever.
    if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Copies the earlier log after the new report; false when any of it could not be copied.
bool copy_earlier_reports(const char* log, HANDLE fresh) {
  const HANDLE old = CreateFileA(log, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  // A log that does not exist yet leaves nothing to copy and counts as success. Another open
  // error, such as a sharing violation, returns false, and the caller then keeps the old log.
  if (old == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  char chunk[4096];
  DWORD count = 0;
  bool copied = true;
  while (copied && ReadFile(old, chunk, sizeof chunk, &count, nullptr) && count > 0) {
    copied = write_all(fresh, chunk, count);
  }
  CloseHandle(old);
  return copied;
}

// Converts the Windows-1252 text to UTF-16 in place of a fixed buffer, without allocating.
void widen(const char* text, wchar_t* out, std::size_t capacity) {
  // Length -1 converts the terminator too. A text that does not fit makes the call return 0, and
  // the result is then the empty string.
  const int length = MultiByteToWideChar(1252, 0, text, -1, out, static_cast<int>(capacity));
  if (length <= 0) out[0] = L'\0';
  out[capacity - 1] = L'\0';
}

}  // namespace

void prepare_fault_sink(const char* notice_file) {
  set_fault_notice_file(notice_file);
  // Room on the stack to report a stack overflow.
  ULONG reserve = 64 * 1024;
  // The guarantee belongs to the calling thread, so it holds for the thread that runs this
  // function.
  SetThreadStackGuarantee(&reserve);
  // No system dialog or error report of its own: the handler reports.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

void install_fatal_signal_handler(FatalSignalCallback callback) {
  // Stored before the handlers are registered, so a fault right after registration already finds
  // it.
  g_callback = callback;
  SetUnhandledExceptionFilter(on_exception);
  std::signal(SIGABRT, on_abort);
}

void fault_log_prepend(const char* kind, const char* name, const char* description,
                       const char* const* chain, int depth, const char* title) {
  FaultText& out = g_buffer;
  out.size = 0;
  compose_fault_report(out, FaultFacts{kind, name, description, chain, depth}, title,
                       fault_moment());

  // Both names are relative to the current directory, so the move at the end is a rename within
  // one folder.
  const char* kLog = "ErrorLog.htm";
  const char* kNew = "ErrorLog.htm.new";
  const HANDLE fresh =
      CreateFileA(kNew, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (fresh == INVALID_HANDLE_VALUE) return;
  // The new log replaces the old one only when it holds every earlier report.
  const bool complete = write_all(fresh, out.data, out.size) && copy_earlier_reports(kLog, fresh) &&
                        FlushFileBuffers(fresh);
  // Opened without sharing, so the file must be closed before it can be moved or deleted.
  CloseHandle(fresh);
  if (complete) {
    MoveFileExA(kNew, kLog, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  } else {
    DeleteFileA(kNew);
  }
}

void fault_notice_raw(const char* title, const char* kind, const char* name,
                      const char* description, const char* const* chain, int depth) {
  // Kept apart from g_buffer because the JSON and console forms read this text while they are
  // composed into that buffer.
  static FaultText text;
  text.size = 0;
  compose_fault_notice(text, FaultFacts{kind, name, description, chain, depth});
  if (const char* notice_file = fault_notice_file()) {
    FaultText& out = g_buffer;
    out.size = 0;
    compose_notice_json(out, title, text.c_str(), fault_moment());
    // Append access without general write access puts each write at the end of the file, and the
    // sharing mode lets other processes write to it too.
    const HANDLE file =
        CreateFileA(notice_file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool written = file != INVALID_HANDLE_VALUE && write_all(file, out.data, out.size);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (written) return;
    // The notice log cannot take it: standard error does, as for the other notices.
    out.size = 0;
    compose_console_notice(out, title, text.c_str());
    write_all(GetStdHandle(STD_ERROR_HANDLE), out.data, out.size);
    return;
  }
  // Windows-1252 has one byte per character, so one wide character per byte of text.data is enough
  // for the longest text.
  static wchar_t wide_title[512];
  static wchar_t wide_text[sizeof text.data];
  widen(title, wide_title, sizeof wide_title / sizeof *wide_title);
  widen(text.c_str(), wide_text, sizeof wide_text / sizeof *wide_text);
  MessageBoxW(GetActiveWindow(), wide_text, wide_title, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

void fault_exit() {
  // Ends the process without running exit handlers, destructors or DLL detach code, which could
  // fault again in a damaged process.
  TerminateProcess(GetCurrentProcess(), 1);
  ExitProcess(1);  // not reached
}

}  // namespace zorpcot
