/*
 * Turns the comma-separated run argument and the environment into the settings a run works with.
 * split_run_argument() comes first: it cuts the argument into positions, completes the blank ones
 * and decides whether the run goes on, lacks its jurisdiction or ends in help; derive_settings()
 * then reads the completed positions. read_start_up_values() fills other fields of the same
 * RunSettings, so it may come before or after. The table kRunPositionUses drives both the filling
 * of blanks and the usage notice. The password leaves the positions during the split and travels
 * on only as a Secret.
 */
#include "core/run_settings.h"

#include "core/conversions.h"
#include "core/run_positions.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_paths.h"
#include "util/ascii.h"

namespace zorpcot {
namespace {

// Fixed, not this build's own: older callers and their users know the program by this stamp.
constexpr const char* kFixedBuildDate = "20230809";
constexpr const char* kFixedBuildTime = "01:32:31";

// "Contained in": a is not empty and occurs in b.
bool contained_in(const std::string& a, const std::string& b) {
  // The empty test is needed because find() reports an empty string as present at 0, which would
  // turn every blank flag on.
  return !a.empty() && b.find(a) != std::string::npos;
}

// The text's positions, split at every comma; the password's position is left empty, its text
// going to password.
std::vector<std::string> split_at_commas(std::string_view text, Secret& password) {
  std::vector<std::string> positions;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // After the last comma, comma is npos and the length is far too large; substr() cuts it at the
    // text's end. "1,B" gives "1" and "B", and "1," gives "1" and "".
    const std::string_view piece = text.substr(start, comma - start);
    // Positions count from 1, so the piece about to be stored has the number size() + 1.
    const bool password_position = positions.size() + 1 == number(RunPosition::password);
    positions.emplace_back(password_position ? std::string_view() : piece);
    if (password_position) password = Secret(piece);
    if (comma == std::string_view::npos) return positions;
    start = comma + 1;
  }
}

// Gives each blank position from 3 on its default, the password default_password.
void fill_blank_positions(ArgumentSplit& split, std::string_view default_password) {
  for (const RunPositionUse& use : kRunPositionUses) {
    if (use.position <= RunPosition::jurisdiction) continue;  // not filled in: see the table
    if (use.position == RunPosition::password) {
      if (is_blank(split.password.reveal())) split.password = Secret(default_password);
      continue;
    }
    std::string& position = text_at(split.positions, use.position);
    if (is_blank(position)) position = use.blank_default;
  }
}

}  // namespace

// Order and case both matter: "sS" and "SI" do not occur in "Ss" and leave the flag off.
bool flag_on(const std::string& text) { return contained_in(trimmed(text), "Ss"); }

std::string normalised_directory(const std::string& directory) {
  // A separator added to an empty directory would make it the root; left empty, the file names
  // built on it stay relative to the working directory.
  if (directory.empty() || directory.back() == kDirectorySeparator) return directory;
  return directory + kDirectorySeparator;
}

void read_start_up_values(const Environment& environment, RunSettings& settings) {
  settings.default_sales_point = environment.get("zorpptovtacot");
  settings.default_plant = environment.get("zorpplantacot");
  settings.default_door = environment.get("zorppuertacot");
  settings.debug = upper_case(environment.get("DEBUG")) == "SI";
  settings.version_title = kVersionTitle;
}

ArgumentSplit split_run_argument(std::string_view argument, std::string_view default_password) {
  ArgumentSplit split;
  if (argument.empty()) {
    // No argument at all is treated as a request for help.
    split.positions = {"/?"};
  } else {
    split.positions = split_at_commas(argument, split.password);
  }
  std::vector<std::string>& positions = split.positions;
  // Short arguments are padded with empty positions and surplus ones dropped, so every position
  // can be read from here on.
  positions.resize(kRunPositions);
  // An absent argument is excepted, since its jurisdiction is blank too and would hide the help
  // outcome.
  const bool jurisdiction_missing =
      !argument.empty() && is_blank(text_at(positions, RunPosition::jurisdiction));
  fill_blank_positions(split, default_password);
  // A substring test kept for older callers: any non-empty piece ("a", "?") asks for help.
  split.asks_help =
      contained_in(upper_case(trimmed(text_at(positions, RunPosition::mode))), "/H|/?|AYUDA");
  // The missing jurisdiction wins over help: "/?" alone has a blank position 2 and ends as
  // missing_jurisdiction, though asks_help is true; "/?,B" ends as help.
  if (jurisdiction_missing) {
    split.outcome = ArgumentSplit::Outcome::missing_jurisdiction;
  } else if (split.asks_help) {
    split.outcome = ArgumentSplit::Outcome::help;
  }
  return split;
}

void derive_settings(const std::vector<std::string>& positions, const Environment& environment,
                     RunSettings& settings) {
  const auto text = [&positions](RunPosition p) { return trimmed(text_at(positions, p)); };
  const auto flag = [&positions](RunPosition p) { return flag_on(text_at(positions, p)); };
  // Production needs exactly "1" after trimming; any other text selects the test service.
  settings.mode = text(RunPosition::mode) == "1" ? ServiceMode::production : ServiceMode::test;
  settings.jurisdiction = text(RunPosition::jurisdiction);
  settings.silent = flag(RunPosition::silent);
  settings.input_dir = normalised_directory(text(RunPosition::input_dir));
  settings.output_dir = normalised_directory(text(RunPosition::output_dir));
  settings.print = flag(RunPosition::print);
  settings.choose_printer = flag(RunPosition::choose_printer);
  settings.preview = flag(RunPosition::preview);
  settings.pdf = flag(RunPosition::pdf);
  settings.pdf_name = text(RunPosition::pdf_name);
  settings.temp_dir = temporary_directory(environment);

  // Plain concatenation works because both directories were normalised above, so they must be set
  // before these names.
  settings.header_file = settings.input_dir + "zorpcotcabe.csv";
  settings.header_file_short = settings.input_dir + "zpcotcab.csv";
  settings.items_file = settings.input_dir + "zorpcotarti.csv";
  settings.items_file_short = settings.input_dir + "zpcotart.csv";
  settings.output_file = settings.output_dir + "zorpcot.csv";
  settings.error_file = settings.output_dir + "zorpcoterro.txt";
  settings.error_file_short = settings.output_dir + "zpcoterr.txt";
  settings.request_copy_file = settings.output_dir + "cotpedido.txt";
  settings.answer_file = settings.output_dir + "cotrespuesta.xml";
  settings.results_file = settings.output_dir + "zorpcot.jsonl";
  settings.turn_lock_file = settings.output_dir + "zorpcot.lock";
}

std::string usage_title() {
  return std::string(kVersionTitle) + "  COMPILACION " + kFixedBuildDate + "-" + kFixedBuildTime;
}

std::string usage_text() {
  std::string text = "\r\nSINTAXIS DE USO:\r\n\r\n";
  for (const RunPositionUse& use : kRunPositionUses) {
    // A position with an empty notice line is accepted in the argument but left out of the notice.
    if (!use.notice_line.empty()) text.append(use.notice_line).append("\r\n");
  }
  text += std::string("\r\nVERSION ") + kVersionTitle + "\r\n";
  text += std::string("COMPILACION ") + kFixedBuildDate + "-" + kFixedBuildTime + "\r\n";
  return text;
}

}  // namespace zorpcot
