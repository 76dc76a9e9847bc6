#pragma once

#include <string>

#include "run/run_context.h"
#include "run/table.h"

namespace zorpcot {

// The request file name: "TB_" + company CUIT + "_" + field 47 + field 48 + "_" + field 1 +
// "_" + request sequence, from the first (completed) shipment header; the request sequence is
// the last six characters of field 5 read as a number, as six zero-padded digits.
std::string request_file_name(const std::string& company_cuit, const Row& first_header);

// The writing phase of the submission stage: writes the COT request file (record 01, each
// shipment's record 02 followed by a record 03 per item of it, record 04) into the temporary
// directory as CARCHPEDIDOTMP, and the same bytes into the request copy; sets field 26 of every
// header to the origin CUIT and fills ACLIENTES. A file that cannot be created loses its writes
// silently. Returns false, writing and creating nothing, when the batch is refused (see
// request_problems): then a warning notice (unless silent) and one error-file line per problem.
bool write_request_file(RunContext& run);

}  // namespace zorpcot
