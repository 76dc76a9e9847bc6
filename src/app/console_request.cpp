#include "app/console_request.h"

#include "core/run_positions.h"
#include "core/version.h"

namespace zorpcot {
namespace {

// The width the help's lines fill: a position's default stands at its right edge.
constexpr std::size_t kLineWidth = 79;

// A position's lines: its number, its meaning and its default in brackets at the right edge
// ("(required)" for the jurisdiction), then its note, indented.
std::string position_lines(const RunPositionUse& use) {
  const std::string number_text = std::to_string(number(use.position));
  std::string line = std::string(4 - number_text.size(), ' ') + number_text + "  ";
  line += use.meaning;
  std::string told = use.required ? "(required)" : "";
  if (!use.default_told.empty()) told = "[" + std::string(use.default_told) + "]";
  if (!told.empty()) line += std::string(kLineWidth - line.size() - told.size(), ' ') + told;
  line += "\n";
  if (!use.note.empty()) line += "      " + std::string(use.note) + "\n";
  return line;
}

// The usage, in ASCII so that every console shows it as written.
std::string usage(const std::string& settings_file) {
  std::string text =
      "Usage: zorpcot \"<run argument>\"\n"
      "       zorpcot --reprint \"<run argument>\"\n"
      "       zorpcot --help | --version\n"
      "\n"
      "Obtains transport operation codes (COT) for the batch of shipments in the\n"
      "input folder from the tax agency's COT service, writes the results to the\n"
      "output folder and prints the receipt or writes it as a PDF.\n"
      "\n"
      "The run argument holds up to twelve positions, separated by commas; a blank\n"
      "position takes the default in brackets:\n";
  for (const RunPositionUse& use : kRunPositionUses) text += position_lines(use);
  return text +
         "\n"
         "Example: zorpcot \"0,B,,,S,in,out,S,N,N\"  (the receipt to the default printer)\n"
         "\n"
         "--reprint draws the last run's receipt again, marked REIMPRESION, from the\n"
         "results file zorpcot.jsonl of the output folder, through the run argument's\n"
         "channel; it reads no input file and sends nothing.\n"
         "\n"
         "Settings file: the one named by ZORPCOT_CONFIG, else zorpcot.conf beside the\n"
         "program, else " +
         settings_file +
         ".\n"
         "Exit status: 0 (the result files tell the outcome), 1 after a fault; with\n"
         "ZORPCOT_EXIT_STATUS=outcome it tells the outcome. See the README and zorpcot(1).\n";
}

}  // namespace

std::optional<std::string> console_request_answer(const std::vector<std::string>& arguments,
                                                  const std::string& settings_file) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") return usage(settings_file);
  if (arguments[0] == "--version") return std::string("zorpcot ") + kVersion + "\n";
  return std::nullopt;
}

}  // namespace zorpcot
