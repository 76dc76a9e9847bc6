#pragma once

#include <memory>
#include <string>

namespace zorpcot {

class Environment;

// The desktop services the receipt needs besides printing.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // The user's documents folder, without a trailing separator.
  virtual std::string documents_folder() const = 0;
  // Starts the desktop's opener for the file without waiting; false when it cannot be started.
  virtual bool open_file(const std::string& path) = 0;
};

// The desktop of this system: the XDG documents directory, else $HOME/Documents, else $HOME;
// xdg-open started directly (never through a shell).
std::unique_ptr<Desktop> make_system_desktop(const Environment& environment);

}  // namespace zorpcot
