/*
 * Passes notices on when the run's settings allow them, and appends lines to the error and output
 * files those settings name.
 */
#include "run/report.h"

#include "run/line_file.h"
#include "run/run_settings.h"

namespace zorpcot {

void Report::information(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::information, text, title, shown);
}

void Report::warning(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::warning, text, title, shown);
}

void Report::error_line(const std::string& line) { WRITEFILE(settings_.CFILEERROR, line); }

void Report::output_line(const std::string& line) { WRITEFILE(settings_.CFILESALIDA, line); }

const std::string& Report::version() const { return settings_.CVERSION; }

void Report::notice(NoticeKind kind, const std::string& text, const std::string& title,
                    Shown shown) {
  // The debug flag does not lift silence: with LSILENCIOSO and LDEBUG both on, always and
  // debug_only notices are shown, but unless_silent ones are not.
  const bool show = shown == Shown::always ||
                    (shown == Shown::unless_silent && !settings_.LSILENCIOSO) ||
                    (shown == Shown::debug_only && settings_.LDEBUG);
  if (show) notices_.show(kind, title, text);
}

}  // namespace zorpcot
