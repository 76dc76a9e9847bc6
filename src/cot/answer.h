#pragma once

#include <string>
#include <string_view>

#include "core/answer_outcome.h"

namespace zorpcot {

// Reads the service's answer. An answer without "cuitEmpresa" is the service's error answer:
// only its message is read ("mensajeError", else a fixed text, also when it is blank).
// Otherwise the batch's COT number and integrity code and, per "remito" element in document
// order, the shipment's unique number, whether it was processed, its COT and its error codes
// with their descriptions; code 17 marks a reprocessed entry; a "remito" left open where the
// answer ends is incomplete. Control characters of every value read become "?". Never fails:
// an unreadable answer is read as far as it goes. The outcome holds the answer's text.
AnswerOutcome interpret_answer(std::string answer);

// A value sent to the service as a reading of its answer gives it back: without the blanks
// around it (the answer's values are trimmed) and with its control characters as "?".
std::string as_read_from_answer(std::string_view sent);

}  // namespace zorpcot
