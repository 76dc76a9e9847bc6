/*
 * Reads the results file that a run wrote and prepares its lines for comparison. Paths go through
 * the chosen system's translation, directly or inside slurp and exists. The two without_ functions
 * work on one line at a time and can be chained, since each leaves the other's keys alone.
 */
#include "support/results_file.h"

#include <regex>

#include "support/process.h"
#include "support/system_under_test.h"
#include "support/temp_dir.h"

namespace zorpcot::test {

std::string results_schema_problems(const std::string& path) {
  const std::string source = ZORPCOT_SOURCE_DIR;
  const ProcessResult result = run_process(
      "/usr/bin/python3",
      {source + "/tests/support/validate_results.py", source + "/docs/zorpcot-results.schema.json",
       SystemUnderTest::chosen().local_path(path)},
      source, {});
  if (result.exit_status == 0) return "";
  // The exit status is appended so that a validator that fails without output still gives a
  // non-empty result.
  return result.out + result.err + "(exit status " + std::to_string(result.exit_status) + ")";
}

std::vector<std::string> results_lines(const std::string& path) {
  std::vector<std::string> lines;
  // Checked first because slurp answers "<missing>" for a missing file, which would pass for a
  // line.
  if (!exists(path)) return lines;
  const std::string bytes = slurp(path);
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    // A last line without LF is kept as it is: "a\nb" gives "a\n" and "b".
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string run_receipt(const std::string& path) {
  const std::vector<std::string> lines = results_lines(path);
  if (lines.empty()) return "";
  const std::string& line = lines.back();
  const std::string key = "\"receipt\":";
  const std::size_t from = line.find(key);
  const std::size_t to = line.find(",\"receipt_page\":");
  if (from == std::string::npos || to == std::string::npos) return "";
  return line.substr(from + key.size(), to - from - key.size());
}

std::string without_times(const std::string& line) {
  static const std::regex time(
      R"re("(started|ended)":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d")re");
  return std::regex_replace(line, time, "\"$1\":\"T\"");
}

std::string without_page(const std::string& line) {
  const std::string key = "\"receipt_page\":{";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return line;
  // The key includes the opening brace, so the scan starts inside the object at depth 1 and stops
  // just past its matching brace.
  std::size_t at = start + key.size();
  bool in_string = false;
  for (int depth = 1; at < line.size() && depth > 0; ++at) {
    const char c = line[at];
    if (in_string) {
      // Skips the escaped character, so \" does not end the string; braces inside strings are not
      // counted.
      if (c == '\\') ++at;
      if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  return line.substr(0, start) + "\"receipt_page\":\"P\"" + line.substr(at);
}

}  // namespace zorpcot::test
