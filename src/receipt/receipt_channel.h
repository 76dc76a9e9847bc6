#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace zorpcot {

struct Platform;
class Report;

// The output facility that puts the receipt on paper or into a PDF file. Positions are
// receipt grid rows and columns; the channel turns them into millimetres on the sheet.
class ReceiptChannel {
 public:
  virtual ~ReceiptChannel() = default;
  // Chooses the device (the dialog flag counts for the printer kind only; the preview flag
  // opens the finished file of the PDF kind): cancelled by the person, or failed with the
  // reason, when none is.
  virtual PrintOutcome select_device(const PrintRequest& request) = 0;
  // Frees the device after a failed selection; shows nothing.
  virtual void release() = 0;
  // Starts the document under the name (print job name, or the PDF file's name); failed when
  // the job or the file cannot be started.
  virtual PrintOutcome begin_document(const std::string& name) = 0;
  // The preview's scale, 1 to 5 (anything else means 2); only a printer preview uses it.
  virtual void set_preview_scale(double factor) = 0;
  virtual void begin_page() = 0;
  // Stretches the picture file over the box between the grid corners; false when it is left
  // out (missing, unreadable or unsupported).
  virtual bool draw_picture(int top_row, int left_column, int bottom_row, int right_column,
                            const std::string& file) = 0;
  // Draws the text left-aligned from the grid position, unwrapped and uncut, over what lies
  // under it.
  virtual void draw_text(int row, int column, const std::string& text, const TextStyle& style) = 0;
  virtual void end_page() = 0;
  // Finishes the document: prints, previews, or completes the PDF file (and opens it).
  // Cancelled when the preview is closed without printing; failed when nothing came out.
  virtual PrintOutcome end_document() = 0;
  // The file the document went into: the PDF file's path; "" for the printer.
  virtual std::string document_file() const = 0;
};

// The two kinds of channel.
enum class ChannelKind { printer, pdf };

// Opens a channel of the kind over the platform's services; what it shows goes through the
// report. Never fails.
std::unique_ptr<ReceiptChannel> open_receipt_channel(ChannelKind kind, Platform& platform,
                                                     Report& report);

}  // namespace zorpcot
