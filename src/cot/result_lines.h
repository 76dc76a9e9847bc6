#pragma once

#include <string>

#include "core/answer_outcome.h"
#include "core/report.h"

namespace zorpcot {

// Turns the answer's outcome into result lines and notices, in answer order: an output-file
// line per accepted shipment and per reprocessed entry (with an information notice), an
// error-file line and a warning per rejection and per shipment the answer's end cut off
// ("REMITO INCOMPLETO EN LA RESPUESTA;" + unique number); "No hay detalle..." when the answer
// lists no shipment; at last the debug notice repeating the last message. The service's error
// answer gives its message and "ARCHIVO ENVIADO: " with the request file's path instead. True when
// the answer grants at least one COT.
bool record_outcome(const AnswerOutcome& outcome, const std::string& request_path, Report& report);

}  // namespace zorpcot
