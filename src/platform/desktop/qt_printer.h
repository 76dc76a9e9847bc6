#pragma once

#include <QPrinter>
#include <memory>

#include "platform/desktop/page_recording.h"
#include "platform/printer.h"

namespace zorpcot::desktop {

// A printer of the desktop through Qt's print support (CUPS). The page is recorded as it is
// drawn and painted on the printer, in the preview or into a saved PDF at the end.
class QtPrinter final : public Printer {
 public:
  PrintOutcome select(const PrintRequest& request) override;
  PrintOutcome begin_document(const std::string& name) override;
  void set_preview_scale(double factor) override;
  bool draw_picture(const BoxMm& box, const std::string& file) override;
  void draw_text(double x, double y, const std::string& text, const TextStyle& style) override;
  PrintOutcome end_document() override;

 private:
  PrintOutcome choose_printer(bool dialog);
  void apply_paper(Paper paper);

  std::unique_ptr<QPrinter> printer_;
  bool preview_ = false;
  double preview_scale_ = 2;
  PageRecording page_;
};

}  // namespace zorpcot::desktop
