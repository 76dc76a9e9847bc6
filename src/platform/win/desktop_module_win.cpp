// The Windows build has no desktop module: message boxes are the system's own, and printing
// through GDI is not built yet, so the printer channel's selection fails as without a printer.
#include "platform/desktop_module.h"

namespace zorpcot {

const char* const kDesktopModuleFile = "zorpcot-desktop.dll";

DesktopModule* load_desktop_module(const std::string&, bool, std::string& why) {
  why = "the Windows build has no printing service yet";
  return nullptr;
}

}  // namespace zorpcot
