#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <variant>
#include <vector>

#include "platform/printer.h"

class QPrinter;

namespace zorpcot::desktop {

// A text of the page: its position (mm, the start of its baseline) and its style.
struct PageText {
  double x = 0;
  double y = 0;
  QString text;
  TextStyle style;
};

// A decoded picture stretched over its box.
struct PagePicture {
  BoxMm box;
  QImage image;
};

// The page as drawn, kept so that it can go to the printer, the preview or a PDF file alike.
struct PageRecording {
  std::vector<std::variant<PagePicture, PageText>> elements;
};

// Paints the page on the printer (or a preview or PDF printer made like it): millimetres from
// the sheet's corner less the printable area's offset, each text's baseline at its y. False when
// the printer cannot be painted on. Painting on a printer is allowed outside the window thread.
bool paint_page(const PageRecording& page, QPrinter& printer);

// Paints the page on the printer as its print job; failed when the job cannot be made.
PrintOutcome print_page(const PageRecording& page, QPrinter& printer);

}  // namespace zorpcot::desktop
