/*
 * Passes the receipt's drawing on to a printer obtained from the desktop, turning grid rows and
 * columns into millimetres and Windows-1252 text into UTF-8 on the way. select_device has to open
 * the printer before the document, drawing and scale calls, which all go through that pointer;
 * release drops it again.
 */
#include "receipt/printer_channel.h"

#include "core/conversions.h"
#include "platform/desktop.h"
#include "receipt/receipt_grid.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

class DesktopPrinterChannel final : public ReceiptChannel {
 public:
  explicit DesktopPrinterChannel(Desktop& desktop) : desktop_(desktop) {}

  PrintOutcome select_device(const PrintRequest& request) override {
    std::string why;
    printer_ = desktop_.open_printer(why);
    if (!printer_) return PrintOutcome::failed("SIN SERVICIO DE IMPRESION (" + why + ")");
    preview_ = request.preview;
    return printer_->select(request);
  }

  void release() override { printer_.reset(); }

  PrintOutcome begin_document(const std::string& name) override {
    status_ = desktop_.show_status_window();
    // A blank name becomes "list", the same fallback as for the PDF file's path.
    return printer_->begin_document(windows_1252_to_utf8(is_blank(name) ? "list" : name));
  }

  void set_preview_scale(double factor) override { printer_->set_preview_scale(factor); }
  void begin_page() override {}

  bool draw_picture(int top_row, int left_column, int bottom_row, int right_column,
                    const std::string& file) override {
    // Only the box is converted; the file name goes on as it is, unlike the texts.
    return printer_->draw_picture(picture_box_mm(top_row, left_column, bottom_row, right_column),
                                  file);
  }

  void draw_text(int row, int column, const std::string& text, const TextStyle& style) override {
    printer_->draw_text(grid_column_mm(column, style.size), grid_row_mm(row),
                        windows_1252_to_utf8(text), style);
  }

  void end_page() override {}
  // An empty name tells print_receipt that the receipt went to the printer and not into a file.
  std::string document_file() const override { return ""; }

  // The preview hides the status window; a direct job keeps it until the job is spooled.
  PrintOutcome end_document() override {
    if (preview_) status_.reset();
    const PrintOutcome printed = printer_->end_document();
    // Also reached when the job failed or was cancelled, so the status window does not outlast the
    // document; after a preview it is already gone.
    status_.reset();
    return printed;
  }

 private:
  Desktop& desktop_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<StatusWindow> status_;
  bool preview_ = false;
};

}  // namespace

std::unique_ptr<ReceiptChannel> make_printer_channel(Desktop& desktop) {
  return std::make_unique<DesktopPrinterChannel>(desktop);
}

}  // namespace zorpcot
