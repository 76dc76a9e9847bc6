#include "receipt/receipt.h"

#include <variant>

#include "core/fault_handler.h"
#include "core/report.h"
#include "platform/files.h"

namespace zorpcot {
namespace {

constexpr double kPreviewScale = 1.2;

// What the receipt stage says through the run's report, and what became of the receipt.
// Problems are warnings by the silent rule, shown all the same when a person is waiting at the
// screen for the print dialog or the preview, and the same error-file lines.
class ReceiptReport {
 public:
  ReceiptReport(Report& report, const RunSettings& settings)
      : report_(report),
        shown_(settings.preview || (settings.choose_printer && !settings.pdf)
                   ? Shown::always
                   : Shown::unless_silent) {}

  // Whether a channel step was done; a receipt that did not come out is said, unless the
  // person cancelled it.
  bool came_out(const PrintOutcome& step) {
    if (step.kind == PrintOutcome::Kind::failed) {
      report_.problem("COMPROBANTE NO IMPRESO: " + step.reason, shown_);
      stopped_.state = ReceiptOutcome::State::not_printed;
      stopped_.reason = step.reason;
    } else if (step.kind == PrintOutcome::Kind::cancelled) {
      stopped_.state = ReceiptOutcome::State::cancelled;
    }
    return step.done();
  }
  void missing_picture(const std::string& file) {
    report_.problem("COMPROBANTE SIN FORMULARIO: " + file, shown_);
    missing_picture_ = file;
  }
  // The receipt that did not come out, after a step that was not done.
  const ReceiptOutcome& stopped() const { return stopped_; }
  // The receipt that came out: into the file, when the channel wrote one, else on the printer.
  ReceiptOutcome came_out_into(const std::string& file) const {
    if (file.empty()) return {ReceiptOutcome::State::printed, "", "", missing_picture_};
    return {ReceiptOutcome::State::pdf, file, "", missing_picture_};
  }

 private:
  Report& report_;
  Shown shown_;
  ReceiptOutcome stopped_;
  std::string missing_picture_;
};

// The form picture's file: the name in the working directory when it is there, else the
// installed copy when that is there; else the name, which the channel then leaves out.
std::string form_picture_file(const std::string& name, const std::string& installed_dir) {
  if (is_regular_file(name) || installed_dir.empty()) return name;
  const std::string installed = installed_dir + name;
  return is_regular_file(installed) ? installed : name;
}

void draw(ReceiptChannel& channel, const ReceiptElement& element, const RunSettings& settings,
          ReceiptReport& problems) {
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

ReceiptOutcome print_receipt(const RunSettings& settings, const std::vector<ReceiptElement>& page,
                             Platform& platform, Report& report) {
  Operation op("print_receipt");
  ReceiptReport problems(report, settings);
  auto channel = open_receipt_channel(settings.pdf ? ChannelKind::pdf : ChannelKind::printer,
                                      platform, report);
  const PrintRequest request{settings.choose_printer, settings.preview, Paper::a4};
  if (!problems.came_out(channel->select_device(request))) {
    channel->release();
    return problems.stopped();
  }
  if (!problems.came_out(channel->begin_document(settings.pdf_name))) return problems.stopped();
  channel->set_preview_scale(kPreviewScale);
  channel->begin_page();
  for (const ReceiptElement& element : page) draw(*channel, element, settings, problems);
  channel->end_page();
  if (!problems.came_out(channel->end_document())) return problems.stopped();
  return problems.came_out_into(channel->document_file());
}

}  // namespace zorpcot
