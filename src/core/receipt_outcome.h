#pragma once

#include <string>

namespace zorpcot {

// What became of the run's receipt, as the results file tells it.
struct ReceiptOutcome {
  enum class State {
    not_asked,    // no receipt was due: the print flag is off, or no COT was granted
    printed,      // the printer took it
    pdf,          // written into the PDF file at path
    not_printed,  // it did not come out, for the reason
    cancelled,    // the person cancelled the print dialog or closed the preview
  };
  State state = State::not_asked;
  std::string path;    // pdf: the file, as the program names it
  std::string reason;  // not_printed: why, as the error file says it
  // printed or pdf: the form picture that was left out; "" when the page has it.
  std::string missing_form_picture;
  bool operator==(const ReceiptOutcome&) const = default;
};

}  // namespace zorpcot
