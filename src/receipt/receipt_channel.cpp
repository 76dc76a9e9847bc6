/*
 * Chooses the implementation behind the channel interface, so callers hold only a ReceiptChannel;
 * a kind other than pdf gives the printer channel.
 */
#include "receipt/receipt_channel.h"

#include "platform/platform.h"
#include "receipt/pdf_channel.h"
#include "receipt/printer_channel.h"

namespace zorpcot {

std::unique_ptr<ReceiptChannel> open_receipt_channel(ChannelKind kind, Platform& platform,
                                                     Report& report) {
  if (kind == ChannelKind::pdf) {
    return std::make_unique<PdfChannel>(platform.clock, platform.desktop, report);
  }
  return make_printer_channel(platform.desktop);
}

}  // namespace zorpcot
