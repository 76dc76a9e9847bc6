// The desktop module's entry point: message boxes, printing, the preview and the status window
// over Qt, loaded by zorpcot only when a run needs one of them.
#include "platform/desktop/qt_application.h"
#include "platform/desktop/qt_notice_box.h"
#include "platform/desktop/qt_printer.h"
#include "platform/desktop/qt_status_window.h"
#include "platform/desktop_module.h"

namespace zorpcot::desktop {
namespace {

class QtDesktopModule final : public DesktopModule {
 public:
  bool windows_available(std::string& why) const override {
    if (desktop::windows_available()) return true;
    why = desktop::display_failure();
    return false;
  }
  void show_notice(NoticeKind kind, const std::string& title, const std::string& text) override {
    show_notice_box(kind, title, text);
  }
  std::unique_ptr<Printer> open_printer() override { return std::make_unique<QtPrinter>(); }
  std::unique_ptr<StatusWindow> show_status_window() override {
    if (!desktop::windows_available()) return nullptr;
    return std::make_unique<QtStatusWindow>();
  }
};

}  // namespace
}  // namespace zorpcot::desktop

extern "C" __attribute__((visibility("default"))) zorpcot::DesktopModule* zorpcot_desktop_module(
    int version, bool display) {
  if (version != zorpcot::kDesktopModuleVersion) return nullptr;
  zorpcot::desktop::ensure_application(display);
  static zorpcot::desktop::QtDesktopModule module;
  return &module;
}
