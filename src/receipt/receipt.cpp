#include "receipt/receipt.h"

#include <variant>

#include "receipt/receipt_layout.h"
#include "run/fault_handler.h"
#include "run/run_context.h"

namespace zorpcot {
namespace {

constexpr double kPreviewScale = 1.2;

void draw(ReceiptChannel& channel, const ReceiptElement& element) {
  if (const auto* picture = std::get_if<PictureElement>(&element)) {
    channel.draw_picture(picture->top_row, picture->left_column, picture->bottom_row,
                         picture->right_column, picture->file);
    return;
  }
  const auto& text = std::get<TextElement>(element);
  IMPRIME(channel, text.row, text.column, text.text, {"", text.size, text.bold, text.colour});
}

}  // namespace

void IMPRIME(ReceiptChannel& channel, int row, int column, const std::string& text,
             const TextOptions& options) {
  Operation op("IMPRIME");
  channel.draw_text(row, column, text,
                    TextStyle{options.font, options.size.value_or(10), options.bold.value_or(false),
                              options.colour.value_or(Colour{})});
}

void IMPRIMIRCOT(RunContext& run) {
  Operation op("IMPRIMIRCOT");
  const RunSettings& settings = run.settings;
  auto channel =
      open_receipt_channel(settings.LPDF ? ChannelKind::pdf : ChannelKind::printer, run.platform);
  const DeviceRequest request{settings.LSELPRINTER, settings.LPREVIEW, false, kPaperA4,
                              kPaperSourceAutomatic};
  if (!channel->select_device(request)) {
    channel->release();
    return;
  }
  channel->begin_document(settings.CPDFNAME);
  channel->set_preview_scale(kPreviewScale);
  channel->begin_page();
  for (const ReceiptElement& element : receipt_elements(settings, run.state)) {
    draw(*channel, element);
  }
  channel->end_page();
  channel->end_document();
}

}  // namespace zorpcot
