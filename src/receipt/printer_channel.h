#pragma once

#include <memory>

#include "receipt/receipt_channel.h"

namespace zorpcot {

struct Platform;

// The printer kind of the receipt channel. This build has no printing service, so selecting
// the device always fails (as a cancelled print dialog would) and nothing is ever printed.
std::unique_ptr<ReceiptChannel> make_printer_channel(Platform& platform);

}  // namespace zorpcot
