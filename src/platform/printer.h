#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace zorpcot {

// The paper a print job asks for: A4, or the printer's own (Letter for a PDF file).
enum class Paper { a4, printer_own };

// What a print job asks of the printer: the print dialog or the default printer, a preview
// first, and the paper for this job only (always portrait, from the automatic tray).
struct PrintRequest {
  bool dialog = false;
  bool preview = false;
  Paper paper = Paper::a4;
};

// An RGB colour, each component 0-255.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

// How one text is drawn: a face name (resolved by the system's font configuration), a size in
// whole points, a weight and a colour.
struct TextStyle {
  std::string face;
  int size = 10;
  bool bold = false;
  Colour colour;
  bool operator==(const TextStyle&) const = default;
};

// A box on the sheet, in millimetres from its top-left corner.
struct BoxMm {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// How a printing step ended: done, cancelled by the person, or failed for a reason told to the
// person in Spanish (upper-case ASCII, like the error file's other lines).
struct PrintOutcome {
  enum class Kind { done, cancelled, failed };
  Kind kind = Kind::done;
  std::string reason;  // why it failed

  static PrintOutcome cancelled() { return {Kind::cancelled, {}}; }
  static PrintOutcome failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
  bool done() const { return kind == Kind::done; }
  bool operator==(const PrintOutcome&) const = default;
};

// One document on a printer of the desktop. Positions are millimetres from the top-left
// corner of the physical sheet, whatever the printer's unprintable margins; texts are UTF-8.
class Printer {
 public:
  virtual ~Printer() = default;
  // Chooses the printer (the default one, or the print dialog's choice with one copy preset,
  // among the system's printers only). Cancelled when the person
  // cancels the dialog; failed when there is no printer or no default one, the printer cannot
  // be opened, or a dialog or preview is asked for where no window can be shown.
  virtual PrintOutcome select(const PrintRequest& request) = 0;
  // Starts the document; the name is the print job's name. Failed when the job cannot start.
  virtual PrintOutcome begin_document(const std::string& name) = 0;
  // The preview shows the page at the viewing height times this factor, less 60 pixels.
  virtual void set_preview_scale(double factor) = 0;
  // Stretches the picture file over the box; false when it cannot be opened or decoded.
  virtual bool draw_picture(const BoxMm& box, const std::string& file) = 0;
  // Draws the text as one run from x with its baseline at y.
  virtual void draw_text(double x, double y, const std::string& text, const TextStyle& style) = 0;
  // Sends the page as one print job, or shows the preview and prints from it when asked.
  // Cancelled when the preview is closed without printing; failed when the job fails.
  virtual PrintOutcome end_document() = 0;
};

// The small "Printing ......" window shown while a document is produced; it goes with the
// object. refresh() lets it repaint and blink between drawing steps.
class StatusWindow {
 public:
  virtual ~StatusWindow() = default;
  virtual void refresh() = 0;
};

}  // namespace zorpcot
