// Loading the desktop module with dlopen, from an absolute path only.
#include <dlfcn.h>

#include "platform/desktop_module.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace zorpcot {

// The folder must end in a slash, since the names are joined to it directly. The installed copy is
// chosen only when it exists and the one beside the program does not; with neither present, the
// path beside the program is returned.
std::string desktop_module_path(const std::string& executable_dir) {
  if (executable_dir.empty()) return "";
  const std::string beside = executable_dir + "zorpcot-desktop.so";
  const std::string installed = executable_dir + "../lib/zorpcot/zorpcot-desktop.so";
  return !is_regular_file(beside) && is_regular_file(installed) ? installed : beside;
}

bool desktop_named(const Environment& environment) {
  return !environment.get("DISPLAY").empty() || !environment.get("WAYLAND_DISPLAY").empty();
}

DesktopModule* load_desktop_module(const std::string& path, bool display, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "the program's folder is unknown, so the desktop module cannot be found";
    return nullptr;
  }
  if (!is_regular_file(path)) {
    why = "the desktop module " + path + " is missing";
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call into the module.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = "the desktop module cannot be loaded: " + std::string(error ? error : path);
    return nullptr;
  }
  auto entry = reinterpret_cast<DesktopModuleEntry>(dlsym(library, kDesktopModuleEntry));
  DesktopModule* module = entry != nullptr ? entry(kDesktopModuleVersion, display) : nullptr;
  if (module == nullptr) {
    why = "the desktop module " + path + " belongs to another zorpcot version";
    // Closed only on refusal: a module that is handed out needs its library to stay mapped, so the
    // handle is left open.
    dlclose(library);
  }
  return module;
}

}  // namespace zorpcot
