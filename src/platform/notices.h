#pragma once

#include <memory>
#include <string>

namespace zorpcot {

class Clock;
class DesktopSession;
class Environment;

// The three notice kinds: plain, exclamation, stop.
enum class NoticeKind { information, warning, stop };

// Blocking one-button message boxes for the person at the screen. Title and
// text are Windows-1252 bytes; CR LF inside the text starts a new line.
// Showing a notice cannot fail from the caller's point of view.
class Notices {
 public:
  virtual ~Notices() = default;
  virtual void show(NoticeKind kind, const std::string& title, const std::string& text) = 0;
};

// Notices written to standard error, one block each, not blocking.
class ConsoleNotices final : public Notices {
 public:
  void show(NoticeKind kind, const std::string& title, const std::string& text) override;
};

// Notices appended to a file, one whole JSON line each (UTF-8) with the clock's time and the
// process id, so that the lines of many runs in one file can be told apart. When the file
// cannot be opened or written, this and every later notice goes to standard error instead,
// after one line saying so.
class FileNotices final : public Notices {
 public:
  FileNotices(std::string path, const Clock& clock, long process_id);
  void show(NoticeKind kind, const std::string& title, const std::string& text) override;
  const std::string& path() const { return path_; }

 private:
  // Appends the line; false when the file cannot be opened or does not take the line whole.
  bool append_line(const std::string& line) const;

  std::string path_;
  const Clock& clock_;
  long process_id_;
  bool on_standard_error_ = false;
  ConsoleNotices console_;
};

// The notices chosen by ZORPCOT_NOTICES: "console", "file:PATH" (lines stamped by the clock),
// anything else (unset included) the system's own notices.
std::unique_ptr<Notices> make_notices(const Environment& environment, DesktopSession& session,
                                      const Clock& clock);

// The system's own notices: on Windows message boxes; elsewhere dialogs when ZORPCOT_NOTICES is
// "dialog", or unset while a display is named, else the console.
std::unique_ptr<Notices> make_system_notices(const Environment& environment,
                                             DesktopSession& session);

// "information", "warning" or "stop".
const char* notice_kind_name(NoticeKind kind);

}  // namespace zorpcot
