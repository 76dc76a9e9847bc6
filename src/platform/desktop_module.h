#pragma once

#include <memory>
#include <string>

#include "platform/notices.h"
#include "platform/printer.h"

namespace zorpcot {

class Environment;

// The desktop module: message boxes, printing, the preview and the status window, in a
// library loaded only by runs that need one of them, so that other runs never load the
// desktop toolkit. Texts are UTF-8.
class DesktopModule {
 public:
  virtual ~DesktopModule() = default;
  // False when no window can be shown (no display could be reached), with the display
  // system's reason in `why`: then only printing to the default printer without a preview works.
  virtual bool windows_available(std::string& why) const = 0;
  // A blocking message box with one OK button, kept above other windows.
  virtual void show_notice(NoticeKind kind, const std::string& title, const std::string& text) = 0;
  virtual std::unique_ptr<Printer> open_printer() = 0;
  // nullptr when no window can be shown.
  virtual std::unique_ptr<StatusWindow> show_status_window() = 0;
};

// The version of the interface above; a module built for another one is refused.
inline constexpr int kDesktopModuleVersion = 2;

// The module's entry point, exported under kDesktopModuleEntry: the module for this process,
// created on the first call (display: a display is named by the environment), or nullptr
// when the version differs.
using DesktopModuleEntry = DesktopModule* (*)(int version, bool display);
inline constexpr char kDesktopModuleEntry[] = "zorpcot_desktop_module";

// Loads the module file and returns its module; nullptr with the reason in `why` when the file
// is missing or cannot be loaded. The path must be absolute.
DesktopModule* load_desktop_module(const std::string& path, bool display, std::string& why);

// Whether the environment names a desktop to show windows on: on Linux DISPLAY or
// WAYLAND_DISPLAY; Windows always has its own.
bool desktop_named(const Environment& environment);

// The module file of the executable in executable_dir: on Linux the one beside it, else the one
// in the private library folder lib/zorpcot/ beside its bin/ folder (an installation, which may
// move), else the name beside it, to be reported missing; "" when nothing is to be loaded or
// the folder is unknown.
std::string desktop_module_path(const std::string& executable_dir);

}  // namespace zorpcot
