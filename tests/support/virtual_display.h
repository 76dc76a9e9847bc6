#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/temp_dir.h"

struct xcb_connection_t;

namespace zorpcot::test {

// A top-level window on the display.
struct Window {
  std::string id;
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// An Xvfb display of 1280 x 1024 for one test, on a display number the server picks itself;
// stopped when destroyed. Throws when it cannot start. Windows are looked up over one
// connection held for the test's life: Xvfb sometimes drops a client that connects just as
// another disconnects, so polling with a program per query would make the program under
// test lose its display. Keys and screenshots go through xdotool and xwd, once a window is
// there and the program under test has long connected.
class VirtualDisplay {
 public:
  // existing: a display already served (the one the Wine runs share) instead of a new Xvfb.
  explicit VirtualDisplay(const std::string& existing = "");
  ~VirtualDisplay();

  // DISPLAY for its clients.
  const std::string& name() const { return name_; }
  // The mapped windows whose name matches the regular expression, after waiting up to
  // timeout_ms for one at least; empty when none came.
  std::vector<Window> wait_for_windows(const std::string& pattern, int timeout_ms = 10000) const;
  // True when no mapped window's name matches any longer, after waiting up to timeout_ms.
  bool wait_until_gone(const std::string& pattern, int timeout_ms = 10000) const;
  // Gives the window the input focus, waits until it has it, and types the keys (xdotool
  // names: "Return", "Escape", "ctrl+p").
  void keys(const Window& window, const std::vector<std::string>& keys) const;
  // The id of the window with the keyboard focus; "" when none has it (or the screen's root).
  std::string focused_window() const;
  // The whole screen as a PNG file at path.
  void screenshot(const std::string& path) const;
  // How many pixels of the screen's rectangle are dark (text, icons, frames).
  int dark_pixels(int x, int y, int width, int height) const;
  // The window's dark pixels counted again and again until two counts differ by more than
  // `change` (a blinking part seen both ways) or timeout_ms passes; every count.
  std::vector<int> dark_pixel_samples(const Window& window, int change, int timeout_ms) const;

 private:
  std::vector<Window> windows(const std::string& pattern) const;
  std::string xdotool(const std::vector<std::string>& arguments) const;

  TempDir dir_;
  std::unique_ptr<BackgroundProcess> server_;
  std::string name_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace zorpcot::test
