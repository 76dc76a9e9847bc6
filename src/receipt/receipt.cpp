#include "receipt/receipt.h"

#include <variant>

#include "core/fault_handler.h"
#include "core/report.h"
#include "receipt/receipt_layout.h"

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
  draw_receipt_text(channel, text.row, text.column, text.text,
                    {"", text.size, text.bold, text.colour});
}

}  // namespace

void draw_receipt_text(ReceiptChannel& channel, int row, int column, const std::string& text,
                       const TextOptions& options) {
  Operation op("draw_receipt_text");
  channel.draw_text(row, column, text,
                    TextStyle{options.font, options.size.value_or(10), options.bold.value_or(false),
                              options.colour.value_or(Colour{})});
}

void print_receipt(const RunSettings& settings, const Table& shipments,
                   const AnswerOutcome& outcome, const Recipients& recipients, Platform& platform) {
  Operation op("print_receipt");
  Report report(platform.notices, settings);
  auto channel = open_receipt_channel(settings.pdf ? ChannelKind::pdf : ChannelKind::printer,
                                      platform, report);
  const DeviceRequest request{settings.choose_printer, settings.preview, false, kPaperA4,
                              kPaperSourceAutomatic};
  if (!channel->select_device(request)) {
    channel->release();
    return;
  }
  channel->begin_document(settings.pdf_name);
  channel->set_preview_scale(kPreviewScale);
  channel->begin_page();
  for (const ReceiptElement& element : receipt_elements(settings, shipments, outcome, recipients)) {
    draw(*channel, element);
  }
  channel->end_page();
  channel->end_document();
}

}  // namespace zorpcot
