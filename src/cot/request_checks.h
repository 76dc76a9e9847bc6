#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/batch.h"

namespace zorpcot {

// Why a batch must not be written, one error-file line per problem; empty when it may be.
// Refused: fields 47 and 48 of the first shipment, or the request file name, holding what a
// file name may not (a directory separator, NUL), since they name a file in the temporary
// directory; 100 or more shipments, whose count would read "**"; a shipment's amount or the
// amount of an item written under a shipment that is not a number (is_amount) or does not fit
// its record field; a field of a shipment or of an item written under it that record 02 or 03
// writes as held (record_02_write, record_03_write) holding the record separator "|". Control
// bytes of the values quoted are shown as <hh>.
std::vector<std::string> request_problems(const Batch& batch, std::string_view file_name);

}  // namespace zorpcot
