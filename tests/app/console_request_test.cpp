#include "app/console_request.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/run_positions.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// --help tells each position with its default in brackets at the right edge, as people at a
// console have read it.
TEST(ConsoleRequest, HelpTellsEveryPosition) {
  const std::string help = console_request_answer({"--help"}, "/etc/zorpcot/zorpcot.conf").value();
  const std::string positions =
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
      "Example: ";
  EXPECT_NE(help.find(positions), std::string::npos) << help;
  EXPECT_EQ(help.rfind("Usage: zorpcot \"<run argument>\"\n"
                       "       zorpcot --reprint \"<run argument>\"\n"
                       "       zorpcot --help | --version\n\n",
                       0),
            0u)
      << help;
}

// The manual page's entries of the run argument, in order: each position's number and the
// text lines after it, up to the next entry or section.
std::vector<std::pair<std::string, std::vector<std::string>>> manual_entries() {
  std::istringstream page(test::slurp(ZORPCOT_SOURCE_DIR "/docs/zorpcot.1.in"));
  std::vector<std::pair<std::string, std::vector<std::string>>> entries;
  bool in_section = false;
  bool numbered = false;  // the next line names an entry's number
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) in_section = line == ".SH RUN ARGUMENT";
    if (!in_section || line.starts_with(".SH")) continue;
    if (numbered) entries.push_back({line.substr(line.find(' ') + 1), {}});
    if (!numbered && !entries.empty() && !line.starts_with("."))
      entries.back().second.push_back(line);
    numbered = line.starts_with(".TP");
  }
  return entries;
}

// The manual page opens each position's entry with the meaning and the default of the one
// table that --help and the usage notice follow; it may say more after them.
TEST(ConsoleRequest, ManualPageTellsEachPositionAsTheTable) {
  const auto entries = manual_entries();
  ASSERT_EQ(entries.size(), kRunPositionUses.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RunPositionUse& use = kRunPositionUses[i];
    std::vector<std::string> opening = {std::string(use.meaning) + "."};
    if (use.required) opening[0] = std::string(use.meaning) + " (required).";
    if (!use.default_told.empty()) {
      opening[0] = std::string(use.meaning) + " (default: " + std::string(use.default_told) + ").";
    }
    if (!use.note.empty()) opening.emplace_back(use.note);
    const auto& [number_text, lines] = entries[i];
    EXPECT_EQ(number_text, std::to_string(number(use.position)));
    ASSERT_GE(lines.size(), opening.size()) << number_text;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + opening.size()), opening)
        << number_text;
  }
}

}  // namespace
}  // namespace zorpcot
