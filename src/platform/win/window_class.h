#pragma once

#include <windows.h>

namespace zorpcot {

// Registers a window class of this program with the dialog-face background; a class
// registered before stays as it is.
void register_window_class(const wchar_t* name, WNDPROC procedure);

// The desktop's work area: the screen less the task bar.
RECT work_area();

}  // namespace zorpcot
