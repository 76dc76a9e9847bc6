/*
 * Puts up a small notice window, whose label a timer blanks and restores, while a job prints. The
 * blinking advances only as window events are processed, so the calling code keeps it alive
 * through refresh().
 */
#include "platform/desktop/qt_status_window.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>

#include "platform/desktop/qt_application.h"

namespace zorpcot::desktop {
namespace {

constexpr int kBlinkMs = 800;
const char kText[] = "Printing ......";

}  // namespace

QtStatusWindow::QtStatusWindow() : text_(new QLabel(QString::fromLatin1(kText))) {
  // Shown without taking the keyboard focus from the calling application.
  window_.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  window_.setAttribute(Qt::WA_ShowWithoutActivating);
  window_.setWindowTitle(QStringLiteral("zorpcot printing"));
  window_.setFixedSize(300, 120);
  auto* icon = new QLabel;
  icon->setPixmap(printer_icon().pixmap(48, 48));
  // Adding the widgets to this layout makes window_ their parent, so it deletes the icon and
  // text_.
  auto* layout = new QHBoxLayout(&window_);
  layout->addStretch();
  layout->addWidget(icon);
  layout->addSpacing(16);
  layout->addWidget(text_);
  layout->addStretch();
  // The label keeps its place while its text blinks.
  text_->setMinimumWidth(text_->sizeHint().width());
  // The label's own text is the blink state: empty means the hidden half.
  QObject::connect(&blink_, &QTimer::timeout, [this] {
    text_->setText(text_->text().isEmpty() ? QString::fromLatin1(kText) : QString());
  });
  blink_.start(kBlinkMs);
  // The area may not start at 0, hence the added origin; 1920 wide from 0 gives x = (1920 - 300) /
  // 2 = 810.
  if (const QScreen* screen = window_.screen()) {
    const QRect area = screen->availableGeometry();
    window_.move(area.x() + (area.width() - window_.width()) / 2,
                 area.y() + (area.height() - window_.height()) / 2);
  }
  window_.show();
  window_.raise();
  process_window_events();
}

void QtStatusWindow::refresh() { process_window_events(); }

}  // namespace zorpcot::desktop
