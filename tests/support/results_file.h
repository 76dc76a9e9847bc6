#pragma once

#include <string>
#include <vector>

namespace zorpcot::test {

// What the schema of the results file (docs/zorpcot-results.schema.json, checked by Debian's
// python3-jsonschema) finds wrong in the file: one problem a line; "" when every line is valid.
// The path as for slurp.
std::string results_schema_problems(const std::string& path);

// The lines of a results file, each with its LF; none when it is missing.
std::vector<std::string> results_lines(const std::string& path);

// The value of the "receipt" key in the file's last line (the run's) as written; "" when the
// line has none.
std::string run_receipt(const std::string& path);

// The line with the value of each "started" and "ended" key that is a local time in ISO 8601
// with milliseconds and offset replaced by "T", so that a test can compare it whole.
std::string without_times(const std::string& line);

// The line with the value of its "receipt_page" key replaced by "P" when it is an object (a null
// stays), so that a test can compare the rest whole.
std::string without_page(const std::string& line);

}  // namespace zorpcot::test
