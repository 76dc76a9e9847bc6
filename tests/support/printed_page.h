#pragma once

#include <string>
#include <vector>

#include "support/test_printer.h"

namespace zorpcot::test {

// The printed page is the PDF page: the same words in the same reading order, each word's
// start, width and baseline within 0.3 mm of the PDF's, a line of the form picture through a
// word on one page only where it goes through it on the other, and the form's lines within
// 0.3 mm of the PDF's. Words that differ between two runs (numbers, and `run_values`: each
// run's integrity code) are compared by place only. Both pages are rendered at 150 dpi into `dir`.
void expect_same_page(const std::string& printed, const std::string& pdf, const std::string& dir,
                      const std::vector<std::string>& run_values);

// The integrity code in the answer file of the run whose output folder is `out`.
std::string answer_integrity_code(const std::string& out);

// The job is one A4 page named `name`.
void expect_one_a4_page(const CapturedJob& job, const std::string& name);

}  // namespace zorpcot::test
