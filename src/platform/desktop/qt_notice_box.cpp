#include "platform/desktop/qt_notice_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

namespace zorpcot::desktop {
namespace {

QMessageBox::Icon icon_of(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::information:
      return QMessageBox::Information;
    case NoticeKind::warning:
      return QMessageBox::Warning;
    case NoticeKind::stop:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// Ctrl+C copies the box as a text, title, text and button between rules, as message boxes
// on Windows do. Shown centred on the screen, with the keyboard focus.
class NoticeBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // After the box has taken its final size.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (const QScreen* area = screen()) {
      const QRect free = area->availableGeometry();
      move(free.x() + (free.width() - width()) / 2, free.y() + (free.height() - height()) / 2);
    }
    raise();
    activateWindow();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) {
      QMessageBox::keyPressEvent(event);
      return;
    }
    const QString rule = QStringLiteral("---------------------------\n");
    QGuiApplication::clipboard()->setText(rule + windowTitle() + '\n' + rule + text() + '\n' +
                                          rule + QStringLiteral("OK\n") + rule);
  }
};

// Room for the title in the title bar: its text and, beside it, the window manager's icon and
// buttons, which a box as narrow as its text would cut it short for.
constexpr int kTitleBarAllowance = 160;

void make_room_for_title(QMessageBox& box) {
  const int title = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle());
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(
        new QSpacerItem(title + kTitleBarAllowance, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

void show_notice_box(NoticeKind kind, const std::string& title, const std::string& text) {
  QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  NoticeBox box(icon_of(kind),
                QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), QString(),
                QMessageBox::Ok);
  // Service messages and file names are outside text: never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(body);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  make_room_for_title(box);
  box.exec();
}

}  // namespace zorpcot::desktop
