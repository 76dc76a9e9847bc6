/*
 * Runs a modal preview in which one page recording is repainted on demand, printed or exported as
 * PDF. The preview widget works on the caller's printer, so changes made in the page set-up also
 * reach a later print or export. The outcome starts as cancelled and only the print button
 * replaces it. The window is shown and laid out before the first zoom is computed, because that
 * zoom needs the view's real height.
 */
#include "platform/desktop/qt_preview.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <string_view>

#include "platform/desktop/qt_application.h"

namespace zorpcot::desktop {
namespace {

constexpr int kMargin = 10;           // pixels left free around the window
constexpr int kHeightAllowance = 60;  // pixels taken off the page's height

// Prints a copy of the page as a PDF file the person names.
void save_as_pdf(QWidget& parent, const PageRecording& page, const QPrinter& printer) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getSaveFileName(
      &parent, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"), documents,
      QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // A separate printer object keeps the caller's own set to its native output.
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(path);
  // paint_page derives its origin and scale from the target, so the copied layout and resolution
  // keep the PDF's positions equal to the print's.
  pdf.setPageLayout(printer.pageLayout());
  pdf.setResolution(printer.resolution());
  pdf.setDocName(printer.docName());
  paint_page(page, pdf);
}

// The zoom that shows the page at the viewing height times the scale less the allowance.
qreal zoom_for(const QPrintPreviewWidget& view, const QPrinter& printer, double scale) {
  // For an A4 page (11.69 inches), a view 1000 pixels high at 96 dpi and scale 2, wanted is 1940
  // and the zoom 1940 / 1122, about 1.73. A view too low to leave any height gets 1.0 instead of a
  // zero or negative zoom.
  const double page_inches = printer.pageLayout().fullRect(QPageLayout::Inch).height();
  const double wanted = view.height() * scale - kHeightAllowance;
  return wanted > 0 ? wanted / (page_inches * view.logicalDpiY()) : 1.0;
}

// A button with the toolkit's own words for it (its preview dialog's, or its standard
// buttons' for Close), in the user's language.
QAction* add_button(QToolBar& bar, const char* icon, const char* words,
                    const QKeySequence& key = QKeySequence()) {
  const char* context =
      std::string_view(words) == "Close" ? "QPlatformTheme" : "QPrintPreviewDialog";
  // The lookup needs the toolkit's exact context and English words; without a match the English
  // words are shown.
  const QString text = QCoreApplication::translate(context, words);
  QAction* action = bar.addAction(toolbar_icon(icon), text);
  // The key is only named in the tooltip, not set as the action's shortcut; PreviewKeys does the
  // triggering.
  action->setToolTip(key.isEmpty() ? text : text + QStringLiteral(" (") + key.toString() + ')');
  return action;
}

// The preview's own keys, whichever of its widgets has the focus: Ctrl+P prints, the keypad's
// plus and minus zoom. Escape closes the dialog; Page Up, Page Down, Home, End and the arrows
// move over the page in its view.
class PreviewKeys final : public QObject {
 public:
  PreviewKeys(QAction& print, QAction& zoom_in, QAction& zoom_out)
      : print_(print), zoom_in_(zoom_in), zoom_out_(zoom_out) {}

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(target, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The main keyboard's plus and minus lack this modifier and pass through unchanged.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    if (key->matches(QKeySequence::Print)) {
      print_.trigger();
    } else if (keypad && key->key() == Qt::Key_Plus) {
      zoom_in_.trigger();
    } else if (keypad && key->key() == Qt::Key_Minus) {
      zoom_out_.trigger();
    } else {
      return QObject::eventFilter(target, event);
    }
    // Ends delivery here, so the focused widget does not act on the same key press.
    return true;
  }

 private:
  QAction& print_;
  QAction& zoom_in_;
  QAction& zoom_out_;
};

}  // namespace

PrintOutcome show_preview(const PageRecording& page, QPrinter& printer, double scale) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Print preview"));
  auto* view = new QPrintPreviewWidget(&printer, &dialog);
  // Emitted whenever the preview needs its pages again; the target is the printer in preview mode,
  // so nothing is spooled. Capturing by reference holds because the dialog ends before this
  // function returns.
  QObject::connect(view, &QPrintPreviewWidget::paintRequested,
                   [&page](QPrinter* target) { paint_page(page, *target); });

  auto* bar = new QToolBar(&dialog);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  PrintOutcome printed = PrintOutcome::cancelled();
  QObject::connect(add_button(*bar, "window-close", "Close"), &QAction::triggered, &dialog,
                   &QDialog::reject);
  QAction* print = add_button(*bar, "print", "Print", QKeySequence::Print);
  QObject::connect(print, &QAction::triggered, [&] {
    // The dialog closes whether or not the job succeeded, leaving a failure to the caller through
    // the returned outcome.
    printed = print_page(page, printer);
    dialog.accept();
  });
  QObject::connect(add_button(*bar, "document-save", "Export to PDF"), &QAction::triggered,
                   [&] { save_as_pdf(dialog, page, printer); });
  bar->addSeparator();
  QObject::connect(add_button(*bar, "go-first", "First page"), &QAction::triggered,
                   [view] { view->setCurrentPage(1); });
  QObject::connect(add_button(*bar, "go-previous", "Previous page"), &QAction::triggered,
                   [view] { view->setCurrentPage(view->currentPage() - 1); });
  QObject::connect(add_button(*bar, "go-next", "Next page"), &QAction::triggered,
                   [view] { view->setCurrentPage(view->currentPage() + 1); });
  QObject::connect(add_button(*bar, "go-last", "Last page"), &QAction::triggered,
                   [view] { view->setCurrentPage(view->pageCount()); });
  bar->addSeparator();
  QAction* zoom_in = add_button(*bar, "zoom-in", "Zoom in");
  QAction* zoom_out = add_button(*bar, "zoom-out", "Zoom out");
  QObject::connect(zoom_in, &QAction::triggered, [view] { view->zoomIn(); });
  QObject::connect(zoom_out, &QAction::triggered, [view] { view->zoomOut(); });
  QObject::connect(add_button(*bar, "page-setup", "Page setup"), &QAction::triggered, [&] {
    QPageSetupDialog options(&printer, &dialog);
    // The set-up dialog writes to the printer itself, so accepting it calls for a repaint with the
    // new layout.
    if (options.exec() == QDialog::Accepted) view->updatePreview();
  });
  PreviewKeys keys(*print, *zoom_in, *zoom_out);
  // Installed on the application to see keys before any widget does. The filter is declared after
  // the dialog, so it is destroyed, and thereby removed, before the actions it refers to.
  qApp->installEventFilter(&keys);

  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(view);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    dialog.setGeometry(screen->availableGeometry().adjusted(kMargin, kMargin, -kMargin, -kMargin));
  }
  dialog.show();
  // Lets the layout settle, since zoom_for reads the view's height just below.
  process_window_events();
  // The fit modes recompute the zoom on resizing; custom mode keeps the factor set here.
  view->setZoomMode(QPrintPreviewWidget::CustomZoom);
  view->setZoomFactor(zoom_for(*view, printer, scale));
  // The arrow keys scroll the page.
  if (auto* graphics = view->findChild<QGraphicsView*>()) graphics->setFocus();
  dialog.exec();
  return printed;
}

}  // namespace zorpcot::desktop
