#include "input/shipment_records.h"

#include <optional>
#include <string>

#include "input/delimited_reader.h"
#include "input/field_listing.h"
#include "input/input_limits.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "run/conversions.h"
#include "run/fault_handler.h"

namespace zorpcot {
namespace {

// The long file name when a file of that name exists, else the short one.
const std::string& file_to_read(const std::string& long_name, const std::string& short_name) {
  return is_regular_file(long_name) ? long_name : short_name;
}

// Reports the problem, if any, as a warning notice and an error-file line; true when none.
bool within_limits(RunContext& run, const std::optional<std::string>& problem) {
  if (!problem) return true;
  run.report.warning(*problem, run.report.version(), Shown::unless_silent);
  run.report.error_line(*problem);
  return false;
}

// Sets the field (1-based) to the installation default unless the default is blank.
void apply_default(Row& header, std::size_t k, const std::string& value) {
  if (!is_blank(value)) header[k - 1] = value;
}

void apply_installation_defaults(const RunSettings& settings, Table& headers) {
  for (Row& header : headers) {
    apply_default(header, 4, settings.CPTOVTADEFAULT);
    apply_default(header, 47, settings.CPLANTADEFAULT);
    apply_default(header, 48, settings.CPUERTADEFAULT);
  }
}

// Three-digit random draw followed by the seconds of the day in five digits; drawn first.
std::string document_number(Platform& platform) {
  const std::string draw = zero_padded(Number::of(std::int64_t{platform.random.number()}), 3);
  return draw + zero_padded(Number::of(seconds_of_day(platform.clock)), 5);
}

// Today's date into fields 1 and 6 (the clock read for each), a new document number into 5.
void complete_header(Row& header, Platform& platform) {
  header[0] = compact_date(platform.clock);
  header[5] = compact_date(platform.clock);
  header[4] = document_number(platform);
}

}  // namespace

bool LEODATOSENTRADA(RunContext& run) {
  Operation op("LEODATOSENTRADA");
  const RunSettings& settings = run.settings;
  Table& headers = run.state.ACABENT;
  TextTable& items = run.state.ACABART;

  const std::string& header_path = file_to_read(settings.CFILECABECERA, settings.CFILECABECERASM);
  // Checked while still compact: a file of empty lines must not grow into a huge table.
  const TextTable header_table = FPARSESHA(header_path);
  if (!within_limits(run, header_file_problem(header_table, header_path))) return false;
  headers = header_table.rows();
  apply_installation_defaults(settings, headers);
  run.report.warning(field_listing("DEBEN SER 50 CAMPOS", headers.front()), "ZORPCOTCABE.CSV",
                     Shown::debug_only);
  for (Row& header : headers) complete_header(header, run.platform);

  const std::string& items_path = file_to_read(settings.CFILEARTICULOS, settings.CFILEARTICULOSSM);
  items = FPARSESHA(items_path);
  if (!within_limits(run, items_file_problem(items, headers, items_path))) return false;
  run.report.warning(field_listing("DEBEN SER 8 CAMPOS", items.front().to_row()), "ZORPCOTARTI.CSV",
                     Shown::debug_only);
  return true;
}

}  // namespace zorpcot
