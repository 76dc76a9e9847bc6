#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorpcot {

class Environment;

// The version title of every notice.
inline constexpr const char* kVersionTitle = "ZORPCOT 4.0";

// The Run settings: derived once from the run argument and the environment, then read-only
// (except CFILEERROR, which may switch to its short name during the input-file check).
struct RunSettings {
  std::vector<std::string> APARAM;  // the positions after splitting, 1-based in the text
  int NMODO = 0;                    // 0 test, 1 production
  std::string CJURISDICCION;
  std::string CPASSARBA;  // secret: never shown, logged or written
  bool LSILENCIOSO = true;
  std::string CPATHIN;
  std::string CPATHOUT;
  bool LIMPRIME = true;
  bool LSELPRINTER = true;
  bool LPREVIEW = true;
  bool LPDF = false;
  std::string CPDFNAME;
  std::string CCUITEMPRESA;
  std::string CFILTEMP;
  std::string CPTOVTADEFAULT;
  std::string CPLANTADEFAULT;
  std::string CPUERTADEFAULT;
  bool LDEBUG = false;
  std::string CVERSION = kVersionTitle;
  std::string CFILECABECERA;
  std::string CFILECABECERASM;
  std::string CFILEARTICULOS;
  std::string CFILEARTICULOSSM;
  std::string CFILESALIDA;
  std::string CFILEERROR;
  std::string CFILEXMLENVIADO;
  std::string CFILEXMLRECIBIDO;
};

// The run argument split at commas and completed, or the early end it leads to.
struct ArgumentSplit {
  enum class Outcome { settings, missing_jurisdiction, help };
  Outcome outcome = Outcome::settings;
  std::vector<std::string> positions;  // twelve positions, blanks given their defaults
};

// Start-up values: installation defaults, debug flag and version title from the environment.
void read_start_up_values(const Environment& environment, RunSettings& settings);

// Splits and completes the run argument; absent counts as "". default_password fills
// position 4 when blank.
ArgumentSplit split_run_argument(const std::optional<std::string>& argument,
                                 const std::string& default_password);

// Derives mode, jurisdiction, password, flags, directories, temporary directory and file
// names from the completed positions.
void derive_settings(const std::vector<std::string>& positions, const Environment& environment,
                     RunSettings& settings);

// The flag rule: on exactly when the trimmed text is "S", "s" or "Ss".
bool flag_on(const std::string& text);

// The directory with a trailing separator; "" stays "".
std::string normalised_directory(const std::string& directory);

// The usage notice's title and text (Windows-1252 bytes).
std::string usage_title();
std::string usage_text();

}  // namespace zorpcot
