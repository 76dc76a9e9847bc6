#pragma once

#include <cstddef>

namespace zorpcot {

// Texts of a fault report, composed without allocating so that a fatal-signal or exception
// handler can use them. Shared by the fault sinks of every platform.

// A fixed-size text buffer; what does not fit is dropped.
struct FaultText {
  char data[16384];
  std::size_t size = 0;

  // One byte always stays free for the terminator of c_str().
  void put(char c) {
    if (size + 1 < sizeof data) data[size++] = c;
  }
  // At most limit bytes of the text.
  void put(const char* text, std::size_t limit = sizeof data) {
    for (; text != nullptr && *text != '\0' && limit > 0; --limit) put(*text++);
  }
  const char* c_str() {
    data[size] = '\0';
    return data;
  }
  void put_number(long value, int width);
  // The text HTML-escaped, at most limit bytes of it, so that the closing tags always fit.
  void put_html(const char* text, std::size_t limit = 2048);
  // The Windows-1252 text as a JSON string, quoted, as json_text writes it.
  void put_json(const char* text);
};

// A civil date and time of day.
struct CivilTime {
  long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A moment as the fault sink reads the system clock: seconds and milliseconds since
// 1970-01-01 UTC.
struct FaultMoment {
  long long seconds = 0;
  int milliseconds = 0;
};

// The civil date and time that many seconds after 1970-01-01 00:00.
CivilTime civil_time(long long seconds);

// One fault: what kind, its name (may be empty), its description, the chain of operations.
struct FaultFacts {
  const char* kind;
  const char* name;
  const char* description;
  const char* const* chain;
  int depth;
};

// The HTML entry of the fault log for one fault, titled with the title.
void compose_fault_report(FaultText& out, const FaultFacts& fault, const char* title,
                          const FaultMoment& now);

// The stop notice's text: "kind name: description", a blank line, "Operaciones: " and the chain.
void compose_fault_notice(FaultText& out, const FaultFacts& fault);

// The stop notice as one line of the notice log: JSON with kind, title, text, the local time
// (by the offset from UTC taken when the notice file was set) and the process id, as every
// notice-log line has them.
void compose_notice_json(FaultText& out, const char* title, const char* text,
                         const FaultMoment& now);

// The notice-log file that raw stop notices go to (set_fault_notice_file), or null for none.
const char* fault_notice_file();

// The stop notice as a block for standard error.
void compose_console_notice(FaultText& out, const char* title, const char* text);

}  // namespace zorpcot
