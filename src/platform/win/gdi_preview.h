#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/printer.h"

namespace zorpcot {

// What printing from the preview needs: the job's name, the copies chosen in the print
// dialog (one job each), the preview scale, and the printer's name and settings (the options
// button changes them for this job).
struct PreviewJob {
  std::wstring name;
  int copies = 1;
  double scale = 2;
  std::wstring printer_name;
  std::vector<BYTE> settings;
};

// A recording of the page on the printer's device, in its pixels from the printable area's
// corner; nullptr when it cannot be made.
HDC record_page(HDC printer, const std::wstring& name);

// The reason given when a print job fails.
inline constexpr char kPrintJobFailed[] = "FALLO EL TRABAJO DE IMPRESION";

// The recorded page as one print job named `name`; false when the job fails.
bool print_recorded_page(HDC printer, HENHMETAFILE page, const std::wstring& name);

// The preview window over the work area less 10 pixels a side, the sheet at the viewing
// height times the scale less 60 pixels. Its buttons and keys: close (Escape), print (Ctrl+P:
// one job per copy, then it closes), save (the page as an enhanced metafile), first, previous,
// next and last page, zoom in and out (keypad + and -), options (the printer's settings for
// this job); Page Up, Page Down, Home, End and the arrows move over the sheet. Returns when it
// closes: done when the page was printed from it, cancelled when it was closed without
// printing, failed when it cannot be shown or the job fails.
PrintOutcome show_preview(HENHMETAFILE page, HDC printer, PreviewJob& job);

}  // namespace zorpcot
