#pragma once

#include <memory>
#include <string>

namespace zorpcot {

class Desktop;
class DesktopModule;
class Environment;

// The desktop module of this run, loaded the first time a run needs it (a dialog notice, the
// printer, the status window) and never otherwise; a failure to load is remembered.
class DesktopSession {
 public:
  // module_path: the module file's absolute path ("" when the program's folder is unknown).
  DesktopSession(const Environment& environment, std::string module_path);

  // A desktop to show windows on is named (see desktop_named).
  bool display() const { return display_; }
  // Notices and the status window are windows: ZORPCOT_NOTICES is "dialog", or unset while a
  // display is named.
  bool dialogs() const { return dialogs_; }
  // The module; nullptr with the reason in `why` when it cannot be loaded.
  DesktopModule* module(std::string& why);

 private:
  std::string module_path_;
  bool display_;
  bool dialogs_;
  bool tried_ = false;
  DesktopModule* module_ = nullptr;
  std::string why_;
};

// The desktop with printing and the status window from the session's module; the documents
// folder and the opener stay the base desktop's.
std::unique_ptr<Desktop> with_desktop_module(std::unique_ptr<Desktop> base,
                                             DesktopSession& session);

}  // namespace zorpcot
