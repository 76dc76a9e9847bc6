/*
 * Replays a recorded page onto whatever QPrinter it is given, so the printer, preview and PDF
 * share one drawing path. Positions, fonts and picture boxes are scaled from that target's own
 * resolution and page layout, which must therefore be set before painting. Printing is the same
 * replay with failure turned into an outcome.
 */
#include "platform/desktop/page_recording.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

namespace zorpcot::desktop {
namespace {

constexpr double kMmPerInch = 25.4;

// The font at its size in points for the device; the face goes through the system's font
// configuration ("Courier New" becomes a metric-compatible face where it is not installed).
QFont device_font(const TextStyle& style, QPaintDevice& device) {
  QFont qfont(QString::fromUtf8(style.face.data(), static_cast<qsizetype>(style.face.size())));
  qfont.setStyleHint(QFont::TypeWriter);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setPointSizeF(style.size);
  qfont.setWeight(style.bold ? QFont::Bold : QFont::Normal);
  // Binding the font to the device makes points resolve at its resolution: 10 points at 1440 dpi
  // is 200 device pixels.
  return QFont(qfont, &device);
}

}  // namespace

bool paint_page(const PageRecording& page, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double per_mm = printer.resolution() / kMmPerInch;
  // The painter's zero is the printable area's corner, not the sheet's. With that corner 5 mm in,
  // x = 15 at 1440 dpi lands at 10 * 56.69, about 567 pixels.
  const QPointF origin = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
  const auto at = [&](double x, double y) {
    return QPointF((x - origin.x()) * per_mm, (y - origin.y()) * per_mm);
  };
  // Recorded order is stacking order: a later element covers an earlier one.
  for (const auto& element : page.elements) {
    if (const auto* picture = std::get_if<PagePicture>(&element)) {
      const BoxMm& box = picture->box;
      painter.drawImage(
          QRectF(at(box.left, box.top), QSizeF(box.width * per_mm, box.height * per_mm)),
          picture->image);
    } else {
      const auto& text = std::get<PageText>(element);
      const Colour& colour = text.style.colour;
      painter.setFont(device_font(text.style, printer));
      painter.setPen(QColor(colour.red, colour.green, colour.blue));
      painter.drawText(at(text.x, text.y), text.text);
    }
  }
  return painter.end();
}

PrintOutcome print_page(const PageRecording& page, QPrinter& printer) {
  if (paint_page(page, printer)) return {};
  return PrintOutcome::failed("FALLO EL TRABAJO DE IMPRESION");
}

}  // namespace zorpcot::desktop
