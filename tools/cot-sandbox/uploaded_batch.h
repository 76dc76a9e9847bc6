#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpcot::sandbox {

// The parts of an uploaded request file the stand-in answers about.
struct UploadedBatch {
  std::string cuit;                    // record 01, position 2
  std::vector<std::string> shipments;  // record 02, position 3 (the unique number), in order
};

// The batch, or the problem that makes the file unreadable (a text for "mensajeError").
struct BatchRead {
  std::optional<UploadedBatch> batch;
  std::string problem;
};

// Reads the records: one 01 (2 fields) first, then 02 (44 fields) each followed by its 03
// (8 fields), then one 04 (2 fields) last whose count matches the number of 02 records
// ("**" from 100 on). Lines end in CR LF or LF.
BatchRead read_uploaded_batch(std::string_view bytes);

}  // namespace zorpcot::sandbox
