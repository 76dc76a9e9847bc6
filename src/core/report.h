#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/line_file.h"
#include "platform/notices.h"

namespace zorpcot {

struct RunSettings;

// When a notice is shown: the silent and debug rules of the notice catalogue.
enum class Shown {
  unless_silent,  // suppressed in silent mode
  always,         // shown even in silent mode
  debug_only,     // shown only in debug mode, whatever the silent flag says
};

// Whether a problem's warning notice bears the version title or none.
enum class Titled { version, untitled };

// Why the result files cannot take a run's lines: the file and the system's error code.
struct UnrecordableResults {
  std::string path;
  int error = 0;
};

// The one reporting point of the run: notices by the silent and debug rules, and lines
// appended to the error file, the output file and the results file of the current settings,
// each held open from its first line to the end of the run.
class Report {
 public:
  Report(Notices& notices, const RunSettings& settings) : notices_(notices), settings_(settings) {}

  void information(const std::string& text, const std::string& title, Shown shown);
  void warning(const std::string& text, const std::string& title, Shown shown);
  void stop(const std::string& text, const std::string& title, Shown shown);
  // A problem: a warning notice (titled with the version unless untitled) and the same text
  // as an error-file line.
  void problem(const std::string& text, Shown shown, Titled titled = Titled::version);
  // Later error-file lines go to this file (the error file's short name).
  void switch_error_file(const std::string& path) { switched_error_file_ = path; }
  // Appends the line to the error file (under its current name); true when it is on disk.
  bool error_line(const std::string& line);
  // Every line given to error_line so far, written or not.
  const std::vector<std::string>& error_lines() const { return error_lines_; }
  // Appends the line to the output file; true when it is on disk.
  bool output_line(const std::string& line);
  // Appends the line to the results file; true when it is on disk. Once a line could not be
  // written whole none after it is written, so that the run's last line is there only when
  // every line before it is.
  bool results_line(const std::string& line);
  // Whether the output, error and results files can be appended to and their folder has room
  // for the bytes; the first problem when not.
  std::optional<UnrecordableResults> unrecordable(std::uint64_t bytes) const;
  // The version title, for notices titled with it.
  const std::string& version() const;

 private:
  void notice(NoticeKind kind, const std::string& text, const std::string& title, Shown shown);
  // The error file's current name.
  const std::string& error_file() const;
  Notices& notices_;
  const RunSettings& settings_;
  std::optional<std::string> switched_error_file_;  // instead of the settings' error file
  HeldLineFile error_file_;
  HeldLineFile output_file_;
  HeldLineFile results_file_{"\n"};  // JSON Lines
  bool results_broken_ = false;
  std::vector<std::string> error_lines_;
};

}  // namespace zorpcot
