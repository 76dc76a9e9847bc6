#include "receipt/printer_channel.h"

#include "core/conversions.h"
#include "core/report.h"
#include "platform/desktop.h"
#include "platform/notices.h"
#include "receipt/receipt_grid.h"

namespace zorpcot {
namespace {

constexpr char kPageFontFace[] = "Courier New";

class DesktopPrinterChannel final : public ReceiptChannel {
 public:
  DesktopPrinterChannel(Desktop& desktop, Report& report) : desktop_(desktop), report_(report) {}

  bool select_device(const DeviceRequest& request) override {
    std::string why;
    printer_ = desktop_.open_printer(why);
    if (!printer_) {
      const std::string text = "NO SE PUEDE IMPRIMIR EL COMPROBANTE: " + why;
      report_.problem(text, Shown::always);
      return false;
    }
    const PrintRequest print{request.select, request.preview, request.landscape, request.paper,
                             request.paper_source};
    preview_ = request.preview;
    return printer_->select(print, PrintFont{kPageFontFace, kPageFontSize, false});
  }

  void release() override { printer_.reset(); }

  void begin_document(const std::string& name) override {
    status_ = desktop_.show_status_window();
    printer_->begin_document(windows1252_to_utf8(is_blank(name) ? "list" : name));
  }

  void set_preview_scale(double factor) override { printer_->set_preview_scale(factor); }
  void begin_page() override {}

  bool draw_picture(int top_row, int left_column, int bottom_row, int right_column,
                    const std::string& file) override {
    const double column_pitch = kPageFontSize / 4.75;
    const BoxMm box{grid_column_mm(left_column, kPageFontSize), grid_row_mm(top_row),
                    (right_column - left_column) * column_pitch,
                    grid_row_mm(bottom_row) - grid_row_mm(top_row)};
    return printer_->draw_picture(box, file);
  }

  void draw_text(int row, int column, const std::string& text, const TextStyle& style) override {
    const PrintFont font{style.font.empty() ? kPageFontFace : style.font,
                         static_cast<double>(style.size),
                         style.bold,
                         style.colour.red,
                         style.colour.green,
                         style.colour.blue};
    printer_->draw_text(grid_column_mm(column, style.size), grid_row_mm(row),
                        windows1252_to_utf8(text), font);
  }

  void end_page() override {}

  // The preview hides the status window; a direct job keeps it until the job is spooled.
  void end_document() override {
    if (preview_) status_.reset();
    printer_->end_document();
    status_.reset();
  }

 private:
  Desktop& desktop_;
  Report& report_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<StatusWindow> status_;
  bool preview_ = false;
};

}  // namespace

std::unique_ptr<ReceiptChannel> make_printer_channel(Desktop& desktop, Report& report) {
  return std::make_unique<DesktopPrinterChannel>(desktop, report);
}

}  // namespace zorpcot
