/*
 * Drives an X display for a test: it finds windows by name, types into them and measures what they
 * show. The constructor starts Xvfb or takes a display already served, then opens the one xcb
 * connection that the window and focus queries share. Window searches walk the tree from the root
 * and are repeated by the waiting methods until the result suits them. Keys and screen dumps go
 * through separate programs, which get the display's name in DISPLAY and pass images on as files
 * in the temporary folder.
 */
#include "support/virtual_display.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/polling.h"
#include "support/process.h"

namespace zorpcot::test {
namespace {

const std::map<std::string, std::string> kPath{{"PATH", "/usr/bin:/bin"}};

// The window's WM_NAME as it is stored; empty when it has none.
std::string window_name(xcb_connection_t* connection, xcb_window_t window) {
  // The length 1024 counts 4-byte units, so up to 4096 bytes of the name are read. The value has
  // no closing NUL, hence the explicit length below; the reply belongs to the caller and is freed
  // with free().
  auto* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr);
  if (reply == nullptr) return "";
  std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return name;
}

bool viewable(xcb_connection_t* connection, xcb_window_t window) {
  auto* reply = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  // Viewable means that the window and all its ancestors are mapped. A window destroyed since the
  // tree was read gives no reply and counts as not shown.
  const bool shown = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return shown;
}

// Its size, and its place on the screen: relative to its parent when that is the root.
void place(xcb_connection_t* connection, xcb_window_t root, xcb_window_t id, Window& window) {
  auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  if (geometry != nullptr && tree != nullptr) {
    window.width = geometry->width;
    window.height = geometry->height;
    window.x = geometry->x;
    window.y = geometry->y;
    // Geometry is relative to the parent, so a window inside a window manager's frame needs
    // translating: at 4,20 within a borderless frame at 100,50 it lies at 104,70 on the screen.
    if (tree->parent != root) {
      auto* moved = xcb_translate_coordinates_reply(
          connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
      if (moved != nullptr) window.x = moved->dst_x, window.y = moved->dst_y;
      std::free(moved);
    }
  }
  std::free(geometry);
  std::free(tree);
}

// The viewable windows below `parent` whose name matches, each level before the next.
void collect(xcb_connection_t* connection, xcb_window_t root, xcb_window_t parent,
             const std::regex& wanted, std::vector<Window>& found) {
  auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
  if (tree == nullptr) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  for (int i = 0; i < count; ++i) {
    if (!viewable(connection, children[i])) continue;
    Window window;
    window.id = std::to_string(children[i]);
    window.name = window_name(connection, children[i]);
    // A search, not a full match: the pattern may match any part of the name unless it is
    // anchored.
    if (!std::regex_search(window.name, wanted)) continue;
    place(connection, root, children[i], window);
    found.push_back(window);
  }
  // Goes below every child, matching or not, since a named window may sit inside a nameless frame.
  // This parent's children come first, then the first child's whole subtree, then the next one's.
  for (int i = 0; i < count; ++i) collect(connection, root, children[i], wanted, found);
  // children points into this reply, so it is freed only after the recursion.
  std::free(tree);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& existing) : name_(existing) {
  if (name_.empty()) {
    // -displayfd 1: the server takes a free display number and writes it on standard output.
    server_ = std::make_unique<BackgroundProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"},
        kPath, dir_.path());
    // The server writes its number when it is ready for clients; "99" becomes the display ":99".
    const std::string number = server_->wait_for_line("", 15000);
    if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->errors());
    name_ = ":" + number;
  }
  poll_until(
      [&] {
        // xcb_connect returns an object even when it fails, and that too must be released, so each
        // retry drops the one before. The last attempt is kept for the check below.
        if (connection_ != nullptr) xcb_disconnect(connection_);
        connection_ = xcb_connect(name_.c_str(), nullptr);
        return xcb_connection_has_error(connection_) == 0;
      },
      5000);
  if (xcb_connection_has_error(connection_) != 0) {
    throw std::runtime_error("cannot connect to the X server on " + name_);
  }
}

// Runs before the members are destroyed, so the connection closes while an Xvfb started here is
// still up. A display passed in as existing is left running.
VirtualDisplay::~VirtualDisplay() { xcb_disconnect(connection_); }

std::string VirtualDisplay::xdotool(const std::vector<std::string>& arguments) const {
  auto environment = kPath;
  environment["DISPLAY"] = name_;
  return run_process("/usr/bin/xdotool", arguments, dir_.path(), environment).out;
}

std::vector<Window> VirtualDisplay::windows(const std::string& pattern) const {
  // Only the first screen's root is searched.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  std::vector<Window> found;
  collect(connection_, root, root, std::regex(pattern, std::regex::extended), found);
  return found;
}

std::vector<Window> VirtualDisplay::wait_for_windows(const std::string& pattern,
                                                     int timeout_ms) const {
  std::vector<Window> found;
  // Each poll overwrites found, so the result is the search that ended the wait.
  poll_until([&] { return !(found = windows(pattern)).empty(); }, timeout_ms);
  return found;
}

bool VirtualDisplay::wait_until_gone(const std::string& pattern, int timeout_ms) const {
  return poll_until([&] { return windows(pattern).empty(); }, timeout_ms);
}

void VirtualDisplay::keys(const Window& window, const std::vector<std::string>& keys) const {
  // One xdotool run does both steps: the focus is confirmed before the first key. The keys name no
  // window and so go to the focused one as ordinary typing, 50 ms apart.
  std::vector<std::string> arguments{"windowfocus", "--sync", window.id, "key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  xdotool(arguments);
}

std::string VirtualDisplay::focused_window() const {
  auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
  if (reply == nullptr) return "";
  const xcb_window_t focus = reply->focus;
  std::free(reply);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // The id is in decimal like Window::id, so the two can be compared as text.
  return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root
             ? ""
             : std::to_string(focus);
}

void VirtualDisplay::screenshot(const std::string& path) const {
  auto environment = kPath;
  environment["DISPLAY"] = name_;
  const std::string dump = dir_.file("screen.xwd");
  run_process("/usr/bin/xwd", {"-root", "-silent", "-out", dump}, dir_.path(), environment);
  const auto pnm = run_process("/usr/bin/xwdtopnm", {dump}, dir_.path(), kPath);
  const std::string pnm_file = dir_.write("screen.pnm", pnm.out);
  const auto png = run_process("/usr/bin/pnmtopng", {pnm_file}, dir_.path(), kPath);
  dir_.write("screen.png", png.out);
  // A rename works only within one file system, so path must be on the one holding the temporary
  // folder.
  std::rename(dir_.file("screen.png").c_str(), path.c_str());
}

int VirtualDisplay::dark_pixels(int x, int y, int width, int height) const {
  auto environment = kPath;
  environment["DISPLAY"] = name_;
  const std::string dump = dir_.file("region.xwd");
  run_process("/usr/bin/xwd", {"-root", "-silent", "-out", dump}, dir_.path(), environment);
  // The dump is "$0" and the rectangle "$1" to "$4". The pipeline cuts it out, turns it grey on a
  // 0 to 255 scale and prints it as text; tail drops the three header lines, leaving one number
  // per pixel.
  const auto region = run_process(
      "/bin/sh",
      {"-c",
       "xwdtopnm \"$0\" 2>/dev/null | pnmcut -left \"$1\" -top \"$2\" -width \"$3\" "
       "-height \"$4\" | ppmtopgm | pnmdepth 255 | pnmtopnm -plain | tail -n +4",
       dump, std::to_string(x), std::to_string(y), std::to_string(width), std::to_string(height)},
      dir_.path(), kPath);
  std::istringstream values(region.out);
  int dark = 0;
  // 127 is dark and 128 is not; output without numbers counts as 0.
  for (int grey = 0; values >> grey;) dark += grey < 128 ? 1 : 0;
  return dark;
}

std::vector<int> VirtualDisplay::dark_pixel_samples(const Window& window, int change,
                                                    int timeout_ms) const {
  std::vector<int> samples;
  poll_until(
      [&] {
        samples.push_back(dark_pixels(window.x, window.y, window.width, window.height));
        // Compares the extremes of all counts so far, not just neighbours: with change 20, the
        // counts 100, 115, 125 end the wait at the third, as 125 - 100 = 25. The rectangle is the
        // one stored in window, so the window must not move meanwhile.
        const auto [least, most] = std::minmax_element(samples.begin(), samples.end());
        return *most - *least > change;
      },
      timeout_ms);
  return samples;
}

}  // namespace zorpcot::test
