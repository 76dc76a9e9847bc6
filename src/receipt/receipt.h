#pragma once

#include "core/answer_outcome.h"
#include "core/recipient.h"
#include "core/run_settings.h"
#include "core/table.h"
#include "platform/platform.h"
#include "receipt/receipt_channel.h"

namespace zorpcot {

// Draws the one-page COT receipt of the outcome through the channel the pdf setting chooses
// (PDF file, else printer). A receipt that does not come out for any reason but the person's
// own cancel, and a form picture left out, give a warning and an error-file line; nothing here
// changes the run's result lines.
void print_receipt(const RunSettings& settings, const EditableTable& shipments,
                   const AnswerOutcome& outcome, const Recipients& recipients, Platform& platform);

}  // namespace zorpcot
