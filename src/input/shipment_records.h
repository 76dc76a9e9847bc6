#pragma once

#include "run/run_context.h"

namespace zorpcot {

// LEODATOSENTRADA, the input stage: reads the header file into ACABENT and the items file into
// ACABART (each under its long name when that file exists, else its short name), puts the
// installation defaults into header fields 4, 47 and 48, today's date into fields 1 and 6 and
// a generated document number into field 5, and shows the debug field listings. Input the run
// cannot submit (a file without rows, a header row under 50 fields, an item row of a shipment
// under 7 fields) gives a warning notice and an error-file line, and false.
bool LEODATOSENTRADA(RunContext& run);

}  // namespace zorpcot
