#include "support/virtual_display.h"

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/polling.h"
#include "support/process.h"

namespace zorpcot::test {
namespace {

const std::map<std::string, std::string> kPath{{"PATH", "/usr/bin:/bin"}};

int number_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  return at == std::string::npos ? 0 : std::stoi(text.substr(at + label.size()));
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  // -displayfd 1: the server takes a free display number and writes it on standard output.
  server_ = std::make_unique<BackgroundProcess>(
      "/usr/bin/Xvfb",
      std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp"},
      kPath, dir_.path());
  const std::string number = server_->wait_for_line("", 15000);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->errors());
  name_ = ":" + number;
}

std::string VirtualDisplay::xdotool(const std::vector<std::string>& arguments) const {
  auto environment = kPath;
  environment["DISPLAY"] = name_;
  return run_process("/usr/bin/xdotool", arguments, dir_.path(), environment).out;
}

std::vector<Window> VirtualDisplay::windows(const std::string& pattern) const {
  std::vector<Window> found;
  std::istringstream ids(xdotool({"search", "--onlyvisible", "--name", pattern}));
  for (std::string id; std::getline(ids, id);) {
    Window window{id};
    window.name = xdotool({"getwindowname", id});
    if (!window.name.empty() && window.name.back() == '\n') window.name.pop_back();
    const std::string geometry = xdotool({"getwindowgeometry", "--shell", id});
    window.x = number_after(geometry, "X=");
    window.y = number_after(geometry, "Y=");
    window.width = number_after(geometry, "WIDTH=");
    window.height = number_after(geometry, "HEIGHT=");
    found.push_back(window);
  }
  return found;
}

std::vector<Window> VirtualDisplay::wait_for_windows(const std::string& pattern,
                                                     int timeout_ms) const {
  std::vector<Window> found;
  poll_until([&] { return !(found = windows(pattern)).empty(); }, timeout_ms);
  return found;
}

bool VirtualDisplay::wait_until_gone(const std::string& pattern, int timeout_ms) const {
  return poll_until([&] { return windows(pattern).empty(); }, timeout_ms);
}

void VirtualDisplay::keys(const Window& window, const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments{"windowfocus", "--sync", window.id, "key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  xdotool(arguments);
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
  std::rename(dir_.file("screen.png").c_str(), path.c_str());
}

int VirtualDisplay::dark_pixels(int x, int y, int width, int height) const {
  auto environment = kPath;
  environment["DISPLAY"] = name_;
  const std::string dump = dir_.file("region.xwd");
  run_process("/usr/bin/xwd", {"-root", "-silent", "-out", dump}, dir_.path(), environment);
  const auto region = run_process(
      "/bin/sh",
      {"-c",
       "xwdtopnm \"$0\" 2>/dev/null | pnmcut -left \"$1\" -top \"$2\" -width \"$3\" "
       "-height \"$4\" | ppmtopgm | pnmdepth 255 | pnmtopnm -plain | tail -n +4",
       dump, std::to_string(x), std::to_string(y), std::to_string(width), std::to_string(height)},
      dir_.path(), kPath);
  std::istringstream values(region.out);
  int dark = 0;
  for (int grey = 0; values >> grey;) dark += grey < 128 ? 1 : 0;
  return dark;
}

}  // namespace zorpcot::test
