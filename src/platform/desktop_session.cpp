/*
 * Defers loading the desktop module until a caller asks for something only it can give.
 * ModuleDesktop wraps a base desktop and asks the shared DesktopSession for the module, which
 * makes one load attempt and keeps its result for later calls.
 */
#include "platform/desktop_session.h"

#include "platform/desktop.h"
#include "platform/desktop_module.h"
#include "platform/environment.h"

namespace zorpcot {
namespace {

class ModuleDesktop final : public Desktop {
 public:
  // Owns the base but only refers to the session, which must outlive this object.
  ModuleDesktop(std::unique_ptr<Desktop> base, DesktopSession& session)
      : base_(std::move(base)), session_(session) {}

  std::string documents_folder() const override { return base_->documents_folder(); }
  bool open_file(const std::string& path) override { return base_->open_file(path); }

  std::unique_ptr<Printer> open_printer(std::string& why) override {
    DesktopModule* module = session_.module(why);
    return module != nullptr ? module->open_printer() : nullptr;
  }

  // Only where notices are windows: a console run never loads the module for it.
  std::unique_ptr<StatusWindow> show_status_window() override {
    std::string why;
    DesktopModule* module = session_.dialogs() ? session_.module(why) : nullptr;
    return module != nullptr ? module->show_status_window() : nullptr;
  }

 private:
  std::unique_ptr<Desktop> base_;
  DesktopSession& session_;
};

}  // namespace

DesktopSession::DesktopSession(const Environment& environment, std::string module_path)
    : module_path_(std::move(module_path)), display_(desktop_named(environment)) {
  const std::string choice = environment.get("ZORPCOT_NOTICES");
  // Any other value, such as "console", turns windows off even with a display, while "dialog"
  // turns them on without one.
  dialogs_ = choice == "dialog" || (choice.empty() && display_);
}

DesktopModule* DesktopSession::module(std::string& why) {
  if (!tried_) {
    // Set before the attempt, so a failed load is not repeated; later calls return the same
    // nullptr and reason.
    tried_ = true;
    module_ = load_desktop_module(module_path_, display_, why_);
  }
  why = why_;
  return module_;
}

std::unique_ptr<Desktop> with_desktop_module(std::unique_ptr<Desktop> base,
                                             DesktopSession& session) {
  return std::make_unique<ModuleDesktop>(std::move(base), session);
}

}  // namespace zorpcot
