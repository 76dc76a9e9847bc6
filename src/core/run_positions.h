#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot {

// The positions of the run argument, numbered as callers, the usage and the manual page number
// them (from 1).
enum class RunPosition : std::size_t {
  mode = 1,            // 0 test service, 1 production service; also asks for the usage notice
  jurisdiction = 2,    // the agency's province code; required
  reserved = 3,        // ignored
  password = 4,        // the service password; a secret
  silent = 5,          // flag
  input_dir = 6,       // the input files' folder
  output_dir = 7,      // the result files' folder
  print = 8,           // flag: produce the receipt
  choose_printer = 9,  // flag: the print dialog
  preview = 10,        // flag
  pdf = 11,            // flag: the receipt as a PDF instead of printed
  pdf_name = 12,       // the PDF's and the print job's name
};
// The positions a run argument is completed to; later ones are ignored.
inline constexpr std::size_t kRunPositions = 12;

// The position's number, for texts that name it.
constexpr std::size_t number(RunPosition p) { return static_cast<std::size_t>(p); }

// What one position means and takes when blank: the one account of it that the help at the
// console, the usage notice and the manual page follow.
struct RunPositionUse {
  RunPosition position;
  std::string_view blank_default;  // what a blank position becomes (not for positions 1 and 2:
                                   // a blank mode is test, a blank jurisdiction ends the run)
  std::string_view meaning;        // ASCII: "silent: S or N"; translated where it is shown
  std::string_view note;           // a further line of the meaning, or ""; translated too
  std::string_view default_told;   // the default as people are told it; "" for none; translated
                                   // when it is words
  bool required;                   // a run without it ends early
  std::string_view notice_line;    // the usage notice's line (Windows-1252), or "" for none
};

// Every position, in order.
extern const std::array<RunPositionUse, kRunPositions> kRunPositionUses;

// The position's text among the completed positions (kRunPositions of them).
const std::string& text_at(const std::vector<std::string>& positions, RunPosition p);
std::string& text_at(std::vector<std::string>& positions, RunPosition p);

}  // namespace zorpcot
