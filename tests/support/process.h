#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zorpcot::test {

// The outcome of a finished child process.
struct ProcessResult {
  int exit_status = -1;      // -1 when it did not exit normally
  std::string out;           // standard output
  std::string err;           // standard error
  long peak_memory_kib = 0;  // the largest resident set the process had
};

// What the program finds as its standard error.
enum class ErrorStream {
  captured,     // a pipe read to its end into ProcessResult::err
  closed,       // no open descriptor 2 at all
  broken_pipe,  // a pipe whose reading end is already closed
};

// Runs the program with the arguments in the working directory, with exactly the given
// environment (nothing inherited), and waits for it; never through a shell.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& working_dir,
                          const std::map<std::string, std::string>& environment,
                          ErrorStream error_stream = ErrorStream::captured);

// One notice as logged by ZORPCOT_NOTICES=file:PATH.
struct LoggedNotice {
  std::string kind;
  std::string title;
  std::string text;
  bool operator==(const LoggedNotice&) const = default;
};

// How a failing expectation shows a notice.
void PrintTo(const LoggedNotice& notice, std::ostream* out);

// The notices of a notice log, in order (JSON lines with kind, title and text).
std::vector<LoggedNotice> read_notice_log(const std::string& path);

// When and by which process a notice was logged, as its line ends: "time" and "pid".
struct NoticeStamp {
  std::string time;  // "<absent>" when the line does not end in a time and a process id
  long pid = 0;
};

// The stamps of a notice log's lines, in order.
std::vector<NoticeStamp> read_notice_stamps(const std::string& path);

}  // namespace zorpcot::test
