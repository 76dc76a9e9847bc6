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

QString utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PrintOutcome QtPrinter::select(const PrintRequest& request) {
  if (request.dialog && !windows_available()) {
    return PrintOutcome::failed("NO HAY PANTALLA PARA EL DIALOGO DE IMPRESION");
  }
  if (request.preview && !windows_available()) {
    return PrintOutcome::failed("NO HAY PANTALLA PARA LA VISTA PREVIA");
  }
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  const PrintOutcome chosen = choose_printer(request.dialog);
  if (!chosen.done()) {
    printer_.reset();
    return chosen;
  }
  printer_->setResolution(kResolution);
  apply_paper(request.paper);
  preview_ = request.preview;
  return {};
}

// Qt falls back to writing a PDF file without a word when no printer is usable, and still
// calls the printer valid, and its dialog offers printing to a file: only a native printer of
// the system counts, and the dialog opens only when there is one and offers no file.
PrintOutcome QtPrinter::choose_printer(bool dialog) {
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    return PrintOutcome::failed("NO HAY IMPRESORAS DISPONIBLES");
  }
  if (dialog) {
    printer_->setCopyCount(1);
    QPrintDialog chooser(printer_.get());
    chooser.setOption(QAbstractPrintDialog::PrintToFile, false);
    chooser.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (chooser.exec() != QDialog::Accepted) return PrintOutcome::cancelled();
  } else {
    const QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) return PrintOutcome::failed("NO HAY IMPRESORA PREDETERMINADA");
    printer_->setPrinterName(name);
  }
  if (printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName().isEmpty()) {
    return PrintOutcome::failed("NO SE PUEDE ABRIR LA IMPRESORA");
  }
  return {};
}

// Portrait, the paper and the automatic tray, for this job only; a setting the printer does not
// have is left as the printer has it.
void QtPrinter::apply_paper(Paper paper) {
  if (paper == Paper::a4) printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  printer_->setPaperSource(QPrinter::Auto);
}

PrintOutcome QtPrinter::begin_document(const std::string& name) {
  printer_->setDocName(utf8(name));
  page_.elements.clear();
  return {};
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

void QtPrinter::draw_text(double x, double y, const std::string& text, const TextStyle& style) {
  page_.elements.emplace_back(PageText{x, y, utf8(text), style});
  process_window_events();
}

// The page is painted and spooled on a thread of its own while the window thread goes on
// handling events, so that the status window keeps repainting and blinking until the job is
// with the spooler.
PrintOutcome QtPrinter::end_document() {
  if (preview_) return show_preview(page_, *printer_, preview_scale_);
  PrintOutcome printed;
  QEventLoop waiting;
  std::thread painter([&] {
    printed = print_page(page_, *printer_);
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  painter.join();
  return printed;
}

}  // namespace zorpcot::desktop
