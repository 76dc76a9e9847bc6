#pragma once

#include <string>

class QIcon;
class QString;

namespace zorpcot::desktop {

// Creates the process's one Qt application on the first call. The platform is chosen first:
// the display's (or QT_QPA_PLATFORM's) with the offscreen platform as the fallback, so that a
// missing display never ends the process. The C library's locale is left as it was.
void ensure_application(bool display);

// False on the offscreen platform, where a modal window would never return.
bool windows_available();

// Why the display's platform could not be used, in the display system's words ("no display is
// named" when none was); empty while windows are available.
std::string display_failure();

// A printer, drawn here so that it never depends on an icon theme.
QIcon printer_icon();

// An icon of the preview toolbar's set: the desktop theme's, else the one Qt ships.
QIcon toolbar_icon(const char* name);

// Lets pending window events through: repaints, timers, input.
void process_window_events();

}  // namespace zorpcot::desktop
