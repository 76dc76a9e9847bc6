// The desktop module of the Windows build: the system's own message boxes, GDI printing, the
// preview and the status window are part of Windows, so the module is built into zorpcot.exe
// and nothing is loaded.
#include <windows.h>

#include "platform/desktop_module.h"
#include "platform/environment.h"
#include "platform/win/gdi_printer.h"
#include "platform/win/gdi_status_window.h"
#include "platform/win/message_box.h"
#include "platform/win/wide_text.h"

namespace zorpcot {
namespace {

class WindowsDesktopModule final : public DesktopModule {
 public:
  bool windows_available(std::string&) const override { return true; }
  void show_notice(NoticeKind kind, const std::string& title, const std::string& text) override {
    show_message_box(kind, wide_text(title, CP_UTF8), wide_text(text, CP_UTF8));
  }
  std::unique_ptr<Printer> open_printer() override { return std::make_unique<GdiPrinter>(); }
  std::unique_ptr<StatusWindow> show_status_window() override {
    return std::make_unique<GdiStatusWindow>();
  }
};

}  // namespace

std::string desktop_module_path(const std::string&) { return ""; }

bool desktop_named(const Environment&) { return true; }

DesktopModule* load_desktop_module(const std::string&, bool, std::string&) {
  static WindowsDesktopModule module;
  return &module;
}

}  // namespace zorpcot
