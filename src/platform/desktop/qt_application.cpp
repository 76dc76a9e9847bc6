#include "platform/desktop/qt_application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

namespace zorpcot::desktop {
namespace {

// The platforms to try, in order; offscreen last, so that an unreachable display gives a
// windowless application instead of ending the process.
std::string platform_list(bool display) {
  std::string platforms;
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    platforms = qgetenv("QT_QPA_PLATFORM").toStdString();
  } else if (display) {
    platforms = qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;xcb" : "xcb";
  }
  return platforms.empty() ? "offscreen" : platforms + ";offscreen";
}

// The first complaint of a platform plugin: why the display could not be used.
std::string& first_platform_message() {
  static std::string message;
  return message;
}

// Qt's debug, information and warning messages are for its developers; the run's console
// is the person's. A platform plugin's warning is kept as the reason a fallback happened.
void keep_serious_messages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  const bool platform =
      context.category != nullptr && std::string_view(context.category).substr(0, 7) == "qt.qpa.";
  if (platform && type == QtWarningMsg && first_platform_message().empty()) {
    first_platform_message() = message.toStdString();
  }
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "zorpcot: %s\n", message.toLocal8Bit().constData());
  }
}

// The toolkit's own texts (print dialog, page set-up, file dialog, the preview's buttons) in
// the user's language, from the translations the system installs for the toolkit; English
// where there are none.
void load_toolkit_translations() {
  static QTranslator translator;
  if (translator.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

}  // namespace

void ensure_application(bool display) {
  if (QApplication::instance() != nullptr) return;
  qInstallMessageHandler(keep_serious_messages);
  // QApplication sets the C library's locale from the environment; the run's number and
  // text conversions expect the locale they started with ("C").
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  static std::string platforms = platform_list(display);
  static char program[] = "zorpcot";
  static char platform_option[] = "-platform";
  static int argc = 3;
  static char* argv[] = {program, platform_option, platforms.data(), nullptr};
  new QApplication(argc, argv);  // lives until the process ends
  std::setlocale(LC_ALL, locale.c_str());
  load_toolkit_translations();
  // An empty window title must stay empty rather than show the program's name.
  QCoreApplication::setApplicationName(QString());
  QApplication::setQuitOnLastWindowClosed(false);
}

bool windows_available() {
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

std::string display_failure() {
  if (windows_available()) return {};
  if (!first_platform_message().empty()) return first_platform_message();
  return "no display is named";
}

QIcon printer_icon() {
  QPixmap picture(48, 48);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.setBrush(Qt::white);
  painter.drawRect(14, 4, 20, 16);  // the sheet going in
  painter.setBrush(QColor(150, 150, 160));
  painter.drawRoundedRect(4, 18, 40, 18, 3, 3);  // the body
  painter.setBrush(Qt::white);
  painter.drawRect(12, 30, 24, 14);  // the printed sheet
  painter.drawLine(16, 36, 32, 36);
  painter.drawLine(16, 40, 28, 40);
  return QIcon(picture);
}

QIcon toolbar_icon(const char* name) {
  const QString theme_name = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(theme_name)) return QIcon::fromTheme(theme_name);
  if (theme_name == QLatin1String("print")) return printer_icon();
  if (theme_name == QLatin1String("window-close")) {
    return QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
  }
  if (theme_name == QLatin1String("document-save")) {
    return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
  }
  return QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                   .arg(theme_name));
}

void process_window_events() { QCoreApplication::processEvents(); }

}  // namespace zorpcot::desktop
