#include "platform/desktop/qt_notice_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace zorpcot::desktop {
namespace {

QMessageBox::Icon icon_of(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::information:
      return QMessageBox::NoIcon;
    case NoticeKind::warning:
      return QMessageBox::Warning;
    case NoticeKind::stop:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// Ctrl+C copies the box as a text, title, text and button between rules, as message boxes
// on Windows do.
class NoticeBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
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
  box.exec();
}

}  // namespace zorpcot::desktop
