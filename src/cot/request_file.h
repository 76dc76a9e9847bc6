#pragma once

#include <optional>
#include <string>

#include "core/batch.h"
#include "core/recipient.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "core/table.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace zorpcot {

// A request file as written: where the temporary one lies, and who each shipment goes to.
struct RequestFile {
  std::string path;
  Recipients recipients;
};

// A request file written, or why none was.
struct RequestWrite {
  std::optional<RequestFile> file;
  // None written because of what the input files hold: the batch refused, or the items file
  // changed while it was read again.
  bool input_refused = false;
};

// The request file name: "TB_" + company CUIT + "_" + field 47 + field 48 + "_" + field 1 +
// "_" + request sequence, from the first (completed) shipment; the request sequence is the
// last six characters of field 5 read as a number, as six zero-padded digits.
std::string request_file_name(const std::string& company_cuit, const EditableRow& first_shipment);

// Writes the COT request file (record 01, each shipment's record 02 with the origin CUIT,
// followed by a record 03 per item of it, record 04) into the temporary directory, and the
// same bytes into the request copy. The temporary file is the run's own: created only under a
// name nobody holds (never through a link), readable by its owner only; while its name is
// taken the first shipment draws a new document number (field 5). Gives nothing, writing and
// creating nothing, when the batch is refused (see request_problems): then a warning notice
// (unless silent) and one error-file line per problem; likewise, with "ERROR AL CREAR
// ARCHIVO", when the file cannot be created (every name drawn was taken, or the temporary
// directory cannot take it), and, deleting what it wrote, with "ARCHIVO MODIFICADO DURANTE LA
// LECTURA" when an item's row is no longer what the batch recorded.
RequestWrite write_request_file(Batch& batch, const RunSettings& settings,
                                const std::string& origin_cuit, Random& random, const Clock& clock,
                                Report& report);

}  // namespace zorpcot
