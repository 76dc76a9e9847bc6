/*
 * Shows notices as text blocks on standard error or as JSON lines in a file, and picks the way
 * from ZORPCOT_NOTICES. The console path turns Windows-1252 text into UTF-8 itself, while the log
 * line leaves title and text to json_text. FileNotices holds a ConsoleNotices of its own and moves
 * to it for good once an append fails.
 */
#include "platform/notices.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process_id.h"
#include "util/json_text.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

// The text with its CR LF line breaks as bare line feeds: the console's stream writes each as
// its own line end (CR LF on Windows, whose text mode would otherwise make them CR CR LF).
std::string console_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a carriage return only when a line feed follows: "A\r\nB" becomes "A\nB", while a lone
    // or final one stays. The i + 1 test keeps the look-ahead inside the text.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

// One line of the notice log: {"kind","title","text","time","pid"}, the texts in UTF-8.
std::string notice_log_line(NoticeKind kind, const std::string& title, const std::string& text,
                            const std::string& time, long process_id) {
  // The kind and the time go in unescaped, so neither may hold a quote or a backslash. The line
  // feed belongs to the string, so one append carries the whole record.
  return std::string("{\"kind\":\"") + notice_kind_name(kind) + "\",\"title\":" + json_text(title) +
         ",\"text\":" + json_text(text) + ",\"time\":\"" + time +
         "\",\"pid\":" + std::to_string(process_id) + "}\n";
}

}  // namespace

const char* notice_kind_name(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::information:
      return "information";
    case NoticeKind::warning:
      return "warning";
    case NoticeKind::stop:
      return "stop";
  }
  return "information";
}

void ConsoleNotices::show(NoticeKind kind, const std::string& title, const std::string& text) {
  std::string block = "[" + std::string(notice_kind_name(kind)) + "] " +
                      windows_1252_to_utf8(console_lines(title)) + "\n" +
                      windows_1252_to_utf8(console_lines(text)) + "\n\n";
  std::fwrite(block.data(), 1, block.size(), stderr);
  std::fflush(stderr);
}

FileNotices::FileNotices(std::string path, const Clock& clock, long process_id)
    : path_(std::move(path)), clock_(clock), process_id_(process_id) {}

bool FileNotices::append_line(const std::string& line) const {
  File file = File::open_append(path_);
  return file.valid() && file.append_whole(line);
}

void FileNotices::show(NoticeKind kind, const std::string& title, const std::string& text) {
  if (!on_standard_error_) {
    const std::string line =
        notice_log_line(kind, title, text, iso_8601(clock_.now()), process_id_);
    if (append_line(line)) return;
    // Set before the explanation is written, so that it appears once. Control then falls through
    // to the console, so the notice that failed to reach the file is still shown.
    on_standard_error_ = true;
    const std::string why = "zorpcot: EL ARCHIVO DE AVISOS " + path_ +
                            " NO SE PUEDE ESCRIBIR; LOS AVISOS SIGUEN EN LA SALIDA DE ERROR\n";
    std::fwrite(why.data(), 1, why.size(), stderr);
  }
  console_.show(kind, title, text);
}

std::unique_ptr<Notices> make_notices(const Environment& environment, DesktopSession& session,
                                      const Clock& clock) {
  const std::string choice = environment.get("ZORPCOT_NOTICES");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: "file:/tmp/a" gives the path "/tmp/a".
  if (choice.rfind("file:", 0) == 0) {
    return std::make_unique<FileNotices>(choice.substr(5), clock, current_process_id());
  }
  if (choice == "console") return std::make_unique<ConsoleNotices>();
  return make_system_notices(environment, session);
}

}  // namespace zorpcot
