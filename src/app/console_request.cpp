#include "app/console_request.h"

#include "core/version.h"

namespace zorpcot {
namespace {

// The usage, in ASCII so that every console shows it as written.
std::string usage(const std::string& settings_file) {
  return "Usage: zorpcot \"<run argument>\"\n"
         "       zorpcot --help | --version\n"
         "\n"
         "Obtains transport operation codes (COT) for the batch of shipments in the\n"
         "input folder from the tax agency's COT service, writes the results to the\n"
         "output folder and prints the receipt or writes it as a PDF.\n"
         "\n"
         "The run argument holds up to twelve positions, separated by commas; a blank\n"
         "position takes the default in brackets:\n"
         "   1  mode: 0 test service, 1 production service                            [0]\n"
         "      (/?, /H or AYUDA: the usage notice, as in zorpcot \"/?,X\")\n"
         "   2  jurisdiction: B, C, S or M                                     (required)\n"
         "   3  reserved, ignored\n"
         "   4  the service password                   [default_password of the settings]\n"
         "   5  silent: S or N                                                        [S]\n"
         "   6  input folder                                         [the current folder]\n"
         "   7  output folder                                        [the current folder]\n"
         "   8  print the receipt: S or N                                             [S]\n"
         "   9  let the user choose the printer: S or N                               [S]\n"
         "  10  preview (a PDF: open it in the viewer): S or N                        [S]\n"
         "  11  write the receipt as a PDF instead of printing: S or N                [N]\n"
         "  12  name of the PDF and of the print job                                [cot]\n"
         "\n"
         "Example: zorpcot \"0,B,,,S,in,out,S,N,N\"  (the receipt to the default printer)\n"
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
