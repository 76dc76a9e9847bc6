#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/printer.h"
#include "receipt/pdf_writer.h"
#include "receipt/receipt_channel.h"

namespace zorpcot {

class Clock;
class Desktop;
class Report;

// The PDF kind of the receipt channel: one page written into a PDF 1.3 file in the documents
// folder (or where the document name says), opened with the desktop's opener when the preview
// flag is on.
class PdfChannel final : public ReceiptChannel {
 public:
  // The box shown when the opener cannot be started goes through the report.
  PdfChannel(const Clock& clock, Desktop& desktop, Report& report);

  // Never fails: records the preview flag and the page size of the paper (A4, else Letter),
  // always portrait.
  PrintOutcome select_device(const PrintRequest& request) override;
  void release() override {}
  // Creates the file (replacing one of that name); failed when it cannot be created.
  PrintOutcome begin_document(const std::string& name) override;
  void set_preview_scale(double) override {}  // no preview window for a PDF
  void begin_page() override;
  // Accepts names ending in .bmp, .jpg, .jpeg, .tif or .tiff of an existing file; embeds the
  // picture when it is a JPEG, else leaves it out.
  bool draw_picture(int top_row, int left_column, int bottom_row, int right_column,
                    const std::string& file) override;
  void draw_text(int row, int column, const std::string& text, const TextStyle& style) override;
  void end_page() override {}
  // Writes the file and, with the preview flag on, starts the opener with its path; when the
  // opener cannot be started, shows the "Error" box with the path. Failed when the file
  // cannot be written whole; then nothing is opened.
  PrintOutcome end_document() override;
  std::string document_file() const override { return path_; }

 private:
  std::string font_resource(const std::string& base_font);

  const Clock& clock_;
  Desktop& desktop_;
  Report& report_;
  bool preview_ = false;
  std::string path_;
  File file_;
  PdfPage page_;
  std::unique_ptr<StatusWindow> status_;  // from the beginning of the document on
};

}  // namespace zorpcot
