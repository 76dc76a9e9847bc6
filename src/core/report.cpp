#include "core/report.h"

#include "core/run_settings.h"

namespace zorpcot {

void Report::information(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::information, text, title, shown);
}

void Report::warning(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::warning, text, title, shown);
}

void Report::error_line(const std::string& line) { error_file_.append(settings_.error_file, line); }

void Report::output_line(const std::string& line) {
  output_file_.append(settings_.output_file, line);
}

const std::string& Report::version() const { return settings_.version_title; }

void Report::notice(NoticeKind kind, const std::string& text, const std::string& title,
                    Shown shown) {
  const bool show = shown == Shown::always ||
                    (shown == Shown::unless_silent && !settings_.silent) ||
                    (shown == Shown::debug_only && settings_.debug);
  if (show) notices_.show(kind, title, text);
}

}  // namespace zorpcot
