#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "platform/secrets.h"

namespace zorpcot {

class Environment;

// Which service of the agency a run talks to.
enum class ServiceMode {
  test,        // the test service, over plain HTTP; the receipt carries the test banner
  production,  // the production service, over TLS
};

// The run settings: derived once from the run argument, the environment and the settings
// file, then read-only.
struct RunSettings {
  ServiceMode mode = ServiceMode::test;
  std::string jurisdiction;  // the agency's code of the province ("B" Buenos Aires)
  bool silent = true;        // notices suppressed unless shown always
  std::string input_dir;     // with a trailing separator, or ""
  std::string output_dir;    // with a trailing separator, or ""
  bool print = true;         // produce the receipt after a successful submission
  bool choose_printer = true;
  bool preview = true;
  bool pdf = false;  // the receipt goes into a PDF file rather than to a printer
  std::string pdf_name;
  std::string company_cuit;
  std::string temp_dir;  // where the request file is written; with a trailing separator
  std::string default_sales_point;
  std::string default_plant;
  std::string default_door;
  bool debug = false;  // debug notices shown
  std::string version_title = kVersionTitle;
  std::string header_file;  // the shipments, one per line
  std::string header_file_short;
  std::string items_file;  // the shipped items, one per line
  std::string items_file_short;
  std::string output_file;
  std::string error_file;        // the report switches to the short name when the run uses it
  std::string error_file_short;  // "zpcoterr.txt", used when only the short header file is there
  std::string request_copy_file;
  std::string answer_file;
  std::string results_file;  // one JSON line per shipment, then one for the run
  // Locked by a run from the clearing of the previous results to its end, so that runs sharing
  // the output folder take turns; left in place.
  std::string turn_lock_file;
  // The installed form pictures' folder, with its separator ("" for none): a form picture that
  // is not in the working directory is taken from there.
  std::string form_picture_dir;
};

// The run argument split at commas and completed, or the early end it leads to.
struct ArgumentSplit {
  enum class Outcome { settings, missing_jurisdiction, help };
  Outcome outcome = Outcome::settings;
  std::vector<std::string> positions;  // twelve positions, blanks given their defaults, but for
                                       // the password's, left empty
  Secret password;         // the password's position as written, or the default when blank
  bool asks_help = false;  // position 1 asks for the usage notice
};

// Start-up values: installation defaults, debug flag and version title from the environment.
void read_start_up_values(const Environment& environment, RunSettings& settings);

// Splits and completes the run argument ("" when there is none); default_password fills
// position 4 when blank.
ArgumentSplit split_run_argument(std::string_view argument, std::string_view default_password);

// Derives mode, jurisdiction, flags, directories, temporary directory and file names from the
// completed positions.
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
