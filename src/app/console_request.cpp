#include "app/console_request.h"

#include "core/help_language.h"
#include "core/run_positions.h"
#include "core/version.h"
#include "platform/files.h"
#include "platform/system_paths.h"
#include "platform/user_locale.h"

namespace zorpcot {
namespace {

// The width the help's lines fill: a position's default stands at its right edge.
constexpr std::size_t kLineWidth = 79;

// The characters of the UTF-8 text, as a console lines them up: every byte but the
// continuation bytes of a multi-byte character.
std::size_t columns(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// A position's lines: its number, its meaning and its default in brackets at the right edge
// ("(required)" for the jurisdiction; one blank before it when the meaning leaves no room),
// then its note, indented.
std::string position_lines(const RunPositionUse& use, const MessageCatalogue& catalogue) {
  const std::string number_text = std::to_string(number(use.position));
  std::string line = std::string(4 - number_text.size(), ' ') + number_text + "  ";
  line += catalogue.translate(use.meaning);
  std::string told =
      use.required ? std::string(catalogue.translate(translatable("(required)"))) : "";
  if (!use.default_told.empty()) {
    told = "[" + std::string(catalogue.translate(use.default_told)) + "]";
  }
  if (!told.empty()) {
    const std::size_t used = columns(line) + columns(told);
    line += std::string(used < kLineWidth ? kLineWidth - used : 1, ' ') + told;
  }
  line += "\n";
  if (!use.note.empty()) line += "      " + std::string(catalogue.translate(use.note)) + "\n";
  return line;
}

// The text with its one "%s" replaced by the value.
std::string with_value(std::string_view text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + value + std::string(text.substr(at + 2));
}

}  // namespace

ConsoleRequest console_request(const std::vector<std::string_view>& arguments) {
  if (arguments.size() != 1) return ConsoleRequest::none;
  if (arguments[0] == "--help") return ConsoleRequest::help;
  if (arguments[0] == "--version") return ConsoleRequest::version;
  return ConsoleRequest::none;
}

// In English the help is ASCII, so that every console shows it as written.
std::string help_text(const std::string& settings_file, const MessageCatalogue& catalogue) {
  const auto tr = [&catalogue](std::string_view text) {
    return std::string(catalogue.translate(text));
  };
  std::string text =
      tr(translatable("Usage: zorpcot \"<run argument>\"\n"
                      "       zorpcot --reprint \"<run argument>\"\n"
                      "       zorpcot --help | --version\n"));
  text += "\n";
  text +=
      tr(translatable("Obtains transport operation codes (COT) for the batch of shipments in the\n"
                      "input folder from the tax agency's COT service, writes the results to the\n"
                      "output folder and prints the receipt or writes it as a PDF.\n"));
  text += "\n";
  text += tr(
      translatable("The run argument holds up to twelve positions, separated by commas; a blank\n"
                   "position takes the default in brackets:\n"));
  for (const RunPositionUse& use : kRunPositionUses) text += position_lines(use, catalogue);
  text += "\n";
  text += tr(translatable(
      "Example: zorpcot \"0,B,,,S,in,out,S,N,N\"  (the receipt to the default printer)\n"));
  text += "\n";
  text += tr(
      translatable("--reprint draws the last run's receipt again, marked REIMPRESION, from the\n"
                   "results file zorpcot.jsonl of the output folder, through the run argument's\n"
                   "channel; it reads no input file and sends nothing.\n"));
  text += "\n";
  text += with_value(
      tr(translatable("Settings file: the one named by ZORPCOT_CONFIG, else zorpcot.conf "
                      "beside the\nprogram, else %s.\n")),
      settings_file);
  text +=
      tr(translatable("Exit status: 0 (the result files tell the outcome), 1 after a fault; with\n"
                      "ZORPCOT_EXIT_STATUS=outcome it tells the outcome. See the README and\n"
                      "zorpcot(1).\n"));
  return text;
}

std::string version_text() { return std::string("zorpcot ") + kVersion + "\n"; }

int answer_console_request(ConsoleRequest request, const Environment& environment) {
  const HelpLocale locale = help_locale(environment, system_user_locale());
  std::string answer = version_text();
  if (request == ConsoleRequest::help) {
    answer = help_text(
        system_settings_file(environment),
        help_catalogue(locale.languages, message_catalogue_directories(executable_directory())));
  }
  return write_console_text(answer, locale.locale) ? 0 : 1;
}

}  // namespace zorpcot
