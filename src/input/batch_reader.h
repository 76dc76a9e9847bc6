#pragma once

#include <optional>

#include "core/batch.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "platform/platform.h"

namespace zorpcot {

// The input stage: reads the header file into the shipments and passes once over the items
// file, keeping where each item of a shipment lies and its amount (each file under its long
// name when that file exists, else its short name), puts the installation defaults into
// shipment fields 4, 47 and 48, today's date into fields 1 and 6 and a generated document
// number into field 5, and shows the debug field listings. Input the run cannot
// submit (a file without rows, a shipment row under 50 fields, an item row of a shipment under
// 7 fields) gives a warning notice and an error-file line, and nothing.
std::optional<Batch> read_batch(const RunSettings& settings, Platform& platform, Report& report);

}  // namespace zorpcot
