#include "receipt/printer_channel.h"

namespace zorpcot {
namespace {

// A printer channel on a platform without a printing service: the selection fails, so the
// caller releases the channel and draws nothing.
class UnavailablePrinterChannel final : public ReceiptChannel {
 public:
  bool select_device(const DeviceRequest&) override { return false; }
  void release() override {}
  void begin_document(const std::string&) override {}
  void set_preview_scale(double) override {}
  void begin_page() override {}
  bool draw_picture(int, int, int, int, const std::string&) override { return false; }
  void draw_text(int, int, const std::string&, const TextStyle&) override {}
  void end_page() override {}
  void end_document() override {}
};

}  // namespace

std::unique_ptr<ReceiptChannel> make_printer_channel(Platform&) {
  return std::make_unique<UnavailablePrinterChannel>();
}

}  // namespace zorpcot
