#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace zorpcot {

class Environment;
class Printer;
class StatusWindow;

// The desktop services the receipt needs besides printing.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // The user's documents folder, without a trailing separator.
  virtual std::string documents_folder() const = 0;
  // Starts the desktop's opener for the file without waiting; false when it cannot be started.
  virtual bool open_file(const std::string& path) = 0;
  // A printer of the desktop; nullptr with the reason in `why` when it has no printing service.
  virtual std::unique_ptr<Printer> open_printer(std::string& why) {
    why = "this desktop has no printing service";
    return nullptr;
  }
  // Shows the status window until the object goes; nullptr where no window is shown.
  virtual std::unique_ptr<StatusWindow> show_status_window() { return nullptr; }
};

// The desktop of this system: the XDG documents directory, else $HOME/Documents, else $HOME;
// xdg-open started directly (never through a shell).
std::unique_ptr<Desktop> make_system_desktop(const Environment& environment);

}  // namespace zorpcot
