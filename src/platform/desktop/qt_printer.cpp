#include "platform/desktop/qt_printer.h"

#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <thread>

#include "platform/desktop/qt_application.h"
#include "platform/desktop/qt_preview.h"

namespace zorpcot::desktop {
namespace {

// At Qt's usual 1200 dpi a 10-point size rounds to whole device pixels and text drifts by up
// to 0.16 mm; at 1440 dpi it stays within 0.05 mm.
constexpr int kResolution = 1440;
constexpr int kPaperA4 = 9;
constexpr int kPaperSourceAutomatic = 7;

QString utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool QtPrinter::select(const PrintRequest& request, const PrintFont& page_font) {
  if ((request.dialog || request.preview) && !windows_available()) return false;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!choose_printer(request.dialog)) {
    printer_.reset();
    return false;
  }
  printer_->setResolution(kResolution);
  apply_paper(request);
  preview_ = request.preview;
  page_.ascent_mm = page_font_ascent_mm(page_font, *printer_);
  return true;
}

// Qt falls back to writing a PDF file without a word when no printer is usable, and still
// calls the printer valid: only a native printer of the name asked for counts, or a file the
// person chose in the dialog.
bool QtPrinter::choose_printer(bool dialog) {
  if (dialog) {
    printer_->setCopyCount(1);
    QPrintDialog chooser(printer_.get());
    chooser.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (chooser.exec() != QDialog::Accepted) return false;
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
      return !printer_->outputFileName().isEmpty();
    }
    return !printer_->printerName().isEmpty();
  }
  const QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty()) return false;
  printer_->setPrinterName(name);
  return printer_->outputFormat() == QPrinter::NativeFormat && printer_->printerName() == name;
}

// For this job only; a setting the printer does not have is left as the printer has it.
void QtPrinter::apply_paper(const PrintRequest& request) {
  if (request.paper == kPaperA4) printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (request.paper_source == kPaperSourceAutomatic) printer_->setPaperSource(QPrinter::Auto);
}

void QtPrinter::begin_document(const std::string& name) {
  printer_->setDocName(utf8(name));
  page_.elements.clear();
}

void QtPrinter::set_preview_scale(double factor) {
  preview_scale_ = factor >= 1 && factor <= 5 ? factor : 2;
}

bool QtPrinter::draw_picture(const BoxMm& box, const std::string& file) {
  // Read through QFile so that a name is always a file name, never one of Qt's resources.
  QFile source(QFile::decodeName(QByteArray::fromStdString(file)));
  if (file.empty() || file[0] == ':' || !source.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&source);
  QImage image = reader.read();
  process_window_events();
  if (image.isNull()) return false;
  page_.elements.emplace_back(PagePicture{box, std::move(image)});
  return true;
}

void QtPrinter::draw_text(double x, double y, const std::string& text, const PrintFont& font) {
  page_.elements.emplace_back(PageText{x, y, utf8(text), font});
  process_window_events();
}

// The page is painted and spooled on a thread of its own while the window thread goes on
// handling events, so that the status window keeps repainting and blinking until the job is
// with the spooler.
void QtPrinter::end_document() {
  if (preview_) {
    show_preview(page_, *printer_, preview_scale_);
    return;
  }
  QEventLoop waiting;
  std::thread painter([&] {
    paint_page(page_, *printer_);
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  painter.join();
}

}  // namespace zorpcot::desktop
