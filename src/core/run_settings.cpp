#include "core/run_settings.h"

#include "core/conversions.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/system_paths.h"
#include "util/ascii.h"

namespace zorpcot {
namespace {

constexpr std::size_t kPositions = 12;
// Fixed, not this build's own: older callers and their users know the program by this stamp.
constexpr const char* kFixedBuildDate = "20230809";
constexpr const char* kFixedBuildTime = "01:32:31";

// Defaults of positions 3 to 12; position 4's default is the installation's password.
const char* const kDefaults[kPositions] = {"", "", "", "", "S", "", "", "S", "S", "S", "N", "cot"};

// "Contained in": a is not empty and occurs in b.
bool contained_in(const std::string& a, const std::string& b) {
  return !a.empty() && b.find(a) != std::string::npos;
}

std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> positions;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    positions.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return positions;
    start = comma + 1;
  }
}

}  // namespace

bool flag_on(const std::string& text) { return contained_in(trimmed(text), "Ss"); }

std::string normalised_directory(const std::string& directory) {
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

ArgumentSplit split_run_argument(const std::optional<std::string>& argument,
                                 const std::string& default_password) {
  ArgumentSplit split;
  const std::string text = argument.value_or("");
  if (text.empty()) {
    split.positions = {"/?"};
  } else {
    split.positions = split_at_commas(text);
  }
  split.positions.resize(kPositions);
  const bool jurisdiction_missing = !text.empty() && is_blank(split.positions[1]);
  for (std::size_t i = 2; i < kPositions; ++i) {
    if (is_blank(split.positions[i])) split.positions[i] = i == 3 ? default_password : kDefaults[i];
  }
  // A substring test kept for older callers: any non-empty piece ("a", "?") asks for help.
  split.asks_help = contained_in(upper_case(trimmed(split.positions[0])), "/H|/?|AYUDA");
  if (jurisdiction_missing) {
    split.outcome = ArgumentSplit::Outcome::missing_jurisdiction;
  } else if (split.asks_help) {
    split.outcome = ArgumentSplit::Outcome::help;
  }
  return split;
}

void derive_settings(const std::vector<std::string>& positions, const Environment& environment,
                     RunSettings& settings) {
  settings.mode = trimmed(positions[0]) == "1" ? ServiceMode::production : ServiceMode::test;
  settings.jurisdiction = trimmed(positions[1]);
  settings.password = trimmed(positions[3]);
  settings.silent = flag_on(positions[4]);
  settings.input_dir = normalised_directory(trimmed(positions[5]));
  settings.output_dir = normalised_directory(trimmed(positions[6]));
  settings.print = flag_on(positions[7]);
  settings.choose_printer = flag_on(positions[8]);
  settings.preview = flag_on(positions[9]);
  settings.pdf = flag_on(positions[10]);
  settings.pdf_name = trimmed(positions[11]);
  settings.temp_dir = temporary_directory(environment);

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
  const char* const lines[] = {
      "",
      "SINTAXIS DE USO:",
      "",
      "Modo de uso: 0=prueba  1=producci\xF3n  DEFAULT=0",
      "Modo silencioso: S=si  N=no  DEFAULT=S",
      "Path archivos de entrada: DEFAULT=carpeta corriente",
      "Path archivos de salida: DEFAULT=carpeta corriente",
      "Imprime: S=si  N=no  DEFAULT=S",
      "",
  };
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  text += std::string("VERSION ") + kVersionTitle + "\r\n";
  text += std::string("COMPILACION ") + kFixedBuildDate + "-" + kFixedBuildTime + "\r\n";
  return text;
}

}  // namespace zorpcot
