#pragma once

#include "core/answer_outcome.h"
#include "core/receipt_outcome.h"
#include "core/recipient.h"
#include "core/run_settings.h"
#include "core/table.h"
#include "platform/platform.h"
#include "receipt/receipt_channel.h"

namespace zorpcot {

class Report;

// Draws the one-page COT receipt of the outcome through the channel the pdf setting chooses
// (PDF file, else printer) and says what became of it. A receipt that does not come out for
// any reason but the person's own cancel, and a form picture left out, give a warning and an
// error-file line through the run's report; nothing here changes the run's result lines.
ReceiptOutcome print_receipt(const RunSettings& settings, const EditableTable& shipments,
                             const AnswerOutcome& outcome, const Recipients& recipients,
                             Platform& platform, Report& report);

}  // namespace zorpcot
