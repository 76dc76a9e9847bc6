/*
 * Turns the comma-separated run argument and some environment variables into the run's settings,
 * and builds the usage text. split_run_argument cuts the argument into exactly twelve positions,
 * fills blank ones with defaults and recognises help and a missing jurisdiction. derive_settings
 * then reads the positions by index without checking the size, so it must be given a list of that
 * length.
 */
#include "run/run_settings.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "run/conversions.h"

namespace zorpcot {
namespace {

constexpr std::size_t kPositions = 12;
constexpr const char* kBuildDate = "20230809";
constexpr const char* kBuildTime = "01:32:31";

// Defaults of positions 3 to 12; position 4's default is the installation's password.
const char* const kDefaults[kPositions] = {"", "", "", "", "S", "", "", "S", "S", "S", "N", "cot"};

// "Contained in": a is not empty and occurs in b.
bool contained_in(const std::string& a, const std::string& b) {
  // The empty case is excluded because find reports an empty string at position 0 of any text.
  return !a.empty() && b.find(a) != std::string::npos;
}

std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> positions;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last piece comma is npos, and the huge length left after the subtraction makes
    // substr take the whole rest. "a,,b" gives "a", "" and "b"; a trailing comma adds an empty
    // position.
    positions.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return positions;
    start = comma + 1;
  }
}

std::string temporary_directory(const Environment& environment) {
  std::string directory = environment.get("temp");
  if (directory.empty()) directory = environment.get("TMPDIR");
  // With this last resort the string cannot be empty, which back() below needs.
  if (directory.empty()) directory = "/tmp";
  if (directory.back() != kDirectorySeparator) directory += kDirectorySeparator;
  return directory;
}

}  // namespace

// Looks for the text inside "Ss", so "S", "s" and "Ss" are on, while "SI" and a blank are off.
bool flag_on(const std::string& text) { return contained_in(trimmed(text), "Ss"); }

// An empty directory stays empty, so that file names joined to it are relative to the current
// directory; a lone separator would point them at the root.
std::string normalised_directory(const std::string& directory) {
  if (directory.empty() || directory.back() == kDirectorySeparator) return directory;
  return directory + kDirectorySeparator;
}

void read_start_up_values(const Environment& environment, RunSettings& settings) {
  settings.CPTOVTADEFAULT = environment.get("zorpptovtacot");
  settings.CPLANTADEFAULT = environment.get("zorpplantacot");
  settings.CPUERTADEFAULT = environment.get("zorppuertacot");
  settings.LDEBUG = upper_case(environment.get("DEBUG")) == "SI";
  settings.CVERSION = kVersionTitle;
}

ArgumentSplit split_run_argument(const std::optional<std::string>& argument,
                                 const std::string& default_password) {
  ArgumentSplit split;
  const std::string text = argument.value_or("");
  if (text.empty()) {
    // Makes an empty argument match the help test at the end; the jurisdiction test is skipped for
    // it.
    split.positions = {"/?"};
  } else {
    split.positions = split_at_commas(text);
  }
  // Drops positions beyond the twelfth and adds lacking ones as empty, so that the indexes used
  // below are valid.
  split.positions.resize(kPositions);
  if (!text.empty() && is_blank(split.positions[1])) {
    split.outcome = ArgumentSplit::Outcome::missing_jurisdiction;
    return split;
  }
  // Starts at 2 because the mode and the jurisdiction get no default here; index 3 is the
  // password.
  for (std::size_t i = 2; i < kPositions; ++i) {
    if (is_blank(split.positions[i])) split.positions[i] = i == 3 ? default_password : kDefaults[i];
  }
  // Looks for the first position inside the list, not the reverse, so a fragment such as "h" or
  // "ayu" also asks for help, while "0" and "1" do not.
  if (contained_in(upper_case(trimmed(split.positions[0])), "/H|/?|AYUDA")) {
    split.outcome = ArgumentSplit::Outcome::help;
  }
  return split;
}

void derive_settings(const std::vector<std::string>& positions, const Environment& environment,
                     RunSettings& settings) {
  // Keeps the positions untrimmed; index 2 gets no field of its own below and is passed on only in
  // this copy.
  settings.APARAM = positions;
  // Production needs exactly "1" after trimming; "01", "2" or a blank gives test mode.
  settings.NMODO = trimmed(positions[0]) == "1" ? 1 : 0;
  settings.CJURISDICCION = trimmed(positions[1]);
  settings.CPASSARBA = trimmed(positions[3]);
  settings.LSILENCIOSO = flag_on(positions[4]);
  settings.CPATHIN = normalised_directory(trimmed(positions[5]));
  settings.CPATHOUT = normalised_directory(trimmed(positions[6]));
  settings.LIMPRIME = flag_on(positions[7]);
  settings.LSELPRINTER = flag_on(positions[8]);
  settings.LPREVIEW = flag_on(positions[9]);
  settings.LPDF = flag_on(positions[10]);
  settings.CPDFNAME = trimmed(positions[11]);
  settings.CFILTEMP = temporary_directory(environment);

  settings.CFILECABECERA = settings.CPATHIN + "zorpcotcabe.csv";
  settings.CFILECABECERASM = settings.CPATHIN + "zpcotcab.csv";
  settings.CFILEARTICULOS = settings.CPATHIN + "zorpcotarti.csv";
  settings.CFILEARTICULOSSM = settings.CPATHIN + "zpcotart.csv";
  settings.CFILESALIDA = settings.CPATHOUT + "zorpcot.csv";
  settings.CFILEERROR = settings.CPATHOUT + "zorpcoterro.txt";
  settings.CFILEXMLENVIADO = settings.CPATHOUT + "cotpedido.txt";
  settings.CFILEXMLRECIBIDO = settings.CPATHOUT + "cotrespuesta.xml";
}

std::string usage_title() {
  return std::string(kVersionTitle) + "  COMPILACION " + kBuildDate + "-" + kBuildTime;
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
  text += std::string("COMPILACION ") + kBuildDate + "-" + kBuildTime + "\r\n";
  return text;
}

}  // namespace zorpcot
