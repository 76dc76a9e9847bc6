/*
 * Routes what a run has to tell to two kinds of sink: notices, filtered by the silent and debug
 * settings, and lines appended to the error, output and results files. The notice methods and
 * problem() all end in notice(), which alone decides what is shown. Settings are read through a
 * reference at each call, so they must outlive the Report.
 */
#include "core/report.h"

#include "core/run_settings.h"
#include "platform/files.h"

namespace zorpcot {

void Report::information(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::information, text, title, shown);
}

void Report::warning(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::warning, text, title, shown);
}

void Report::stop(const std::string& text, const std::string& title, Shown shown) {
  notice(NoticeKind::stop, text, title, shown);
}

// The error-file line is attempted even when the notice is suppressed, so a silent run still keeps
// the text.
void Report::problem(const std::string& text, Shown shown, Titled titled) {
  warning(text, titled == Titled::version ? version() : std::string(), shown);
  error_line(text);
}

bool Report::error_line(const std::string& line) {
  error_lines_.push_back(line);
  return error_file_.append(error_file(), line);
}

bool Report::output_line(const std::string& line) {
  return output_file_.append(settings_.output_file, line);
}

bool Report::results_line(const std::string& line) {
  // The second || short-circuits: once results_broken_ is true, append is not called again.
  results_broken_ = results_broken_ || !results_file_.append(settings_.results_file, line);
  return !results_broken_;
}

std::optional<UnrecordableResults> Report::unrecordable(std::uint64_t bytes) const {
  for (const std::string* path : {&settings_.output_file, &error_file(), &settings_.results_file}) {
    if (const int error = appendable(*path)) return UnrecordableResults{*path, error};
  }
  // Room is asked only through the output file's path, after all three files proved appendable.
  if (const int error = room_for(settings_.output_file, bytes)) {
    return UnrecordableResults{settings_.output_file, error};
  }
  return std::nullopt;
}

const std::string& Report::error_file() const {
  return switched_error_file_ ? *switched_error_file_ : settings_.error_file;
}

const std::string& Report::version() const { return settings_.version_title; }

void Report::notice(NoticeKind kind, const std::string& text, const std::string& title,
                    Shown shown) {
  // With silent and debug both set, unless_silent is hidden while debug_only is shown.
  const bool show = shown == Shown::always ||
                    (shown == Shown::unless_silent && !settings_.silent) ||
                    (shown == Shown::debug_only && settings_.debug);
  if (show) notices_.show(kind, title, text);
}

}  // namespace zorpcot
