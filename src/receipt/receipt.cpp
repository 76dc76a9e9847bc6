#include "receipt/receipt.h"

#include <variant>

#include "core/fault_handler.h"
#include "core/report.h"
#include "platform/files.h"
#include "receipt/receipt_layout.h"

namespace zorpcot {
namespace {

constexpr double kPreviewScale = 1.2;

// Problems with the receipt: a warning by the silent rule, shown all the same when a person
// is waiting at the screen for the print dialog or the preview; and the same error-file line.
class ReceiptProblems {
 public:
  ReceiptProblems(Platform& platform, const RunSettings& settings)
      : report_(platform.notices, settings),
        shown_(settings.preview || (settings.choose_printer && !settings.pdf)
                   ? Shown::always
                   : Shown::unless_silent) {}

  // A receipt that did not come out, unless the person cancelled it; true when it came out.
  bool came_out(const PrintOutcome& outcome) {
    if (outcome.kind == PrintOutcome::Kind::failed) {
      report_.problem("COMPROBANTE NO IMPRESO: " + outcome.reason, shown_);
    }
    return outcome.done();
  }
  void missing_picture(const std::string& file) {
    report_.problem("COMPROBANTE SIN FORMULARIO: " + file, shown_);
  }

 private:
  Report report_;
  Shown shown_;
};

// The form picture's file: the name in the working directory when it is there, else the
// installed copy when that is there; else the name, which the channel then leaves out.
std::string form_picture_file(const std::string& name, const std::string& installed_dir) {
  if (is_regular_file(name) || installed_dir.empty()) return name;
  const std::string installed = installed_dir + name;
  return is_regular_file(installed) ? installed : name;
}

void draw(ReceiptChannel& channel, const ReceiptElement& element, const RunSettings& settings,
          ReceiptProblems& problems) {
  if (const auto* picture = std::get_if<PictureElement>(&element)) {
    if (!channel.draw_picture(picture->top_row, picture->left_column, picture->bottom_row,
                              picture->right_column,
                              form_picture_file(picture->file, settings.form_picture_dir))) {
      problems.missing_picture(picture->file);
    }
    return;
  }
  const auto& text = std::get<TextElement>(element);
  Operation op("draw_receipt_text");
  channel.draw_text(text.row, text.column, text.text, text.style);
}

}  // namespace

void print_receipt(const RunSettings& settings, const EditableTable& shipments,
                   const AnswerOutcome& outcome, const Recipients& recipients, Platform& platform) {
  Operation op("print_receipt");
  ReceiptProblems problems(platform, settings);
  auto channel =
      open_receipt_channel(settings.pdf ? ChannelKind::pdf : ChannelKind::printer, platform);
  const PrintRequest request{settings.choose_printer, settings.preview, Paper::a4};
  if (!problems.came_out(channel->select_device(request))) {
    channel->release();
    return;
  }
  if (!problems.came_out(channel->begin_document(settings.pdf_name))) return;
  channel->set_preview_scale(kPreviewScale);
  channel->begin_page();
  for (const ReceiptElement& element : receipt_elements(settings, shipments, outcome, recipients)) {
    draw(*channel, element, settings, problems);
  }
  channel->end_page();
  problems.came_out(channel->end_document());
}

}  // namespace zorpcot
