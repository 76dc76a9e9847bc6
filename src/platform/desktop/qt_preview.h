#pragma once

#include "platform/desktop/page_recording.h"

class QPrinter;

namespace zorpcot::desktop {

// The preview window over the desktop's work area less 10 pixels a side, the page at the
// viewing height times the scale less 60 pixels. Its buttons and keys: close (Escape), print
// (Ctrl+P: prints the page on the printer and closes), save as PDF, first, previous, next and
// last page (Home, Page Up, Page Down, End), zoom in and out (keypad + and -), page options.
// Returns when it closes: done when the page was printed from it, cancelled when it was closed
// without printing, failed when the print job failed.
PrintOutcome show_preview(const PageRecording& page, QPrinter& printer, double scale);

}  // namespace zorpcot::desktop
