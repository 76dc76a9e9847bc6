#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/receipt_content.h"
#include "core/run_settings.h"

namespace zorpcot {

// The run a results file records, as far as a reprint of its receipt needs it. Texts are
// Windows-1252, as the run held them.
struct RecordedRun {
  std::string jurisdiction;
  ServiceMode mode = ServiceMode::test;
  std::optional<ReceiptContent> page;  // when the run obtained a COT
};

// What reading a results file found.
struct ResultsReading {
  enum class Status {
    read,        // a complete run's lines, then any reprints' lines
    missing,     // no file of that name
    unreadable,  // not as this program writes it: foreign, cut, incomplete, of another version
  };
  Status status = Status::missing;
  std::size_t bad_line = 0;  // unreadable: the first line that is not as written, from 1
  RecordedRun run;           // read: the run's line
};

// Reads the results file of a run: its shipments' lines, the run's line and any reprints' lines
// after it, each a whole line, ended by LF, with the keys this program writes in their order,
// the shipments numbered from 1 and counted by the run's line, the texts convertible to
// Windows-1252. The first line that is not so makes the file unreadable; a file that ends
// before the run's line is unreadable at the line after its last.
ResultsReading read_results_file(const std::string& path);

}  // namespace zorpcot
