#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace zorpcot {

// How a run ended, and what a submission yielded.
struct RunResult {
  enum class Kind {
    missing_jurisdiction,  // the run argument names no jurisdiction
    ended_early,           // help asked for, or the run stopped before or during the submission
    input_refused,         // the input stage refused the input files
    submitted,             // the service granted at least one COT
  };
  Kind kind = Kind::missing_jurisdiction;
  std::string message;        // the success notice's text
  std::string unique_number;  // of the last shipment in the answer
  std::string cot_number;
  std::string integrity_code;
};

// The whole run for one run argument (absent counts as ""): derives the settings, clears the
// previous results, checks the input files, then reads the batch, writes and posts the
// request file, records the answer's outcome and prints the receipt. executable_dir locates
// the settings file beside the executable.
RunResult run(const std::optional<std::string>& run_argument, Platform& platform,
              const std::string& executable_dir);

}  // namespace zorpcot
