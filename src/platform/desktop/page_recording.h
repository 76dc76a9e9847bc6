#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <variant>
#include <vector>

#include "platform/printer.h"

class QPrinter;

namespace zorpcot::desktop {

// A text of the page: its position (mm, the top of the page font's line) and its font.
struct PageText {
  double x = 0;
  double y = 0;
  QString text;
  PrintFont font;
};

// A decoded picture stretched over its box.
struct PagePicture {
  BoxMm box;
  QImage image;
};

// The page as drawn, kept so that it can go to the printer, the preview or a PDF file alike.
struct PageRecording {
  std::vector<std::variant<PagePicture, PageText>> elements;
  double ascent_mm = 0;  // the page font's ascent on the selected printer
};

// The page font's ascent on the printer, in millimetres.
double page_font_ascent_mm(const PrintFont& page_font, QPrinter& printer);

// Paints the page on the printer (or a preview or PDF printer made like it): millimetres from
// the sheet's corner less the printable area's offset, baselines one page-font ascent below
// each text's y. False when the printer cannot be painted on. Painting on a printer is allowed
// outside the window thread.
bool paint_page(const PageRecording& page, QPrinter& printer);

}  // namespace zorpcot::desktop
