#pragma once

#include <vector>

#include "core/receipt_outcome.h"
#include "core/run_settings.h"
#include "platform/platform.h"
#include "receipt/receipt_channel.h"
#include "receipt/receipt_layout.h"

namespace zorpcot {

class Report;

// Draws the one-page COT receipt, the page's elements in order, through the channel the pdf
// setting chooses (PDF file, else printer) and says what became of it. A receipt that does not come
// out for any reason but the person's own cancel, and a form picture left out, give a warning and
// an error-file line through the run's report; nothing here changes the run's result lines.
ReceiptOutcome print_receipt(const RunSettings& settings, const std::vector<ReceiptElement>& page,
                             Platform& platform, Report& report);

}  // namespace zorpcot
