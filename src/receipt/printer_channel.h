#pragma once

#include <memory>

#include "receipt/receipt_channel.h"

namespace zorpcot {

class Desktop;

// The printer kind of the receipt channel: the desktop's default printer or the print dialog's
// choice, optionally shown first in the preview, with the status window while the document is
// produced. Where the desktop has no printing service (its module cannot be loaded), selecting
// the device fails and says why.
std::unique_ptr<ReceiptChannel> make_printer_channel(Desktop& desktop);

}  // namespace zorpcot
