#pragma once

#include <string>

#include "sandbox_options.h"
#include "uploaded_batch.h"

namespace zorpcot::sandbox {

// How many shipments the answer accepted, rejected and reprocessed.
struct AnswerCounts {
  int accepted = 0;
  int rejected = 0;
  int reprocessed = 0;
};

// The service's answer to a readable batch: cuitEmpresa, numeroComprobante, codigoIntegridad
// (derived from the file's bytes) and one remito per shipment, rejected or reprocessed as the
// options say, accepted otherwise; left out, or the answer cut off inside it, as they say.
std::string batch_answer(const UploadedBatch& batch, const Options& options, long number,
                         const std::string& file_bytes, AnswerCounts& counts);

// The service's error answer: no cuitEmpresa, the message in mensajeError.
std::string error_answer(const std::string& message);

}  // namespace zorpcot::sandbox
