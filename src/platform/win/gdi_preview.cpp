/*
 * Records a page as an enhanced metafile, shows it in a print preview window and plays it to the
 * printer. record_page returns a device context to draw on, and the finished metafile is what
 * show_preview and print_recorded_page take. show_preview keeps the state in a local Preview,
 * hands the window a pointer to it and runs its own message loop until the window is destroyed.
 * Buttons and most keys meet in run_command, which scrolls, zooms, saves, changes the printer
 * settings or ends the preview. The outcome starts as cancelled and changes only through printing.
 */
#include "platform/win/gdi_preview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/win/printing_library.h"
#include "platform/win/window_class.h"

namespace zorpcot {
namespace {

constexpr int kMargin = 10;           // pixels left free around the window and the sheet
constexpr int kHeightAllowance = 60;  // pixels taken off the sheet's height
constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 74;
constexpr int kArrowStep = 40;
// Zooming out divides by the same factor, so one step in and one out cancel each other unless a
// size limit cuts in.
constexpr double kZoomStep = 1.25;
const wchar_t kClass[] = L"zorpcot print preview";

// The values double as the buttons' child window ids, so they come back unchanged in WM_COMMAND.
enum Command : int {
  kClose = 100,
  kPrint,
  kSave,
  kFirst,
  kPrevious,
  kNext,
  kLast,
  kZoomIn,
  kZoomOut,
  kOptions
};

struct Button {
  Command command;
  const wchar_t* text;
};
constexpr Button kButtons[] = {
    {kClose, L"Close"},       {kPrint, L"Print"},     {kSave, L"Save"}, {kFirst, L"First"},
    {kPrevious, L"Previous"}, {kNext, L"Next"},       {kLast, L"Last"}, {kZoomIn, L"Zoom in"},
    {kZoomOut, L"Zoom out"},  {kOptions, L"Options"},
};

// The preview's state, kept with its window.
struct Preview {
  // The page and the printer context are only borrowed: nothing here deletes them. The job is a
  // reference, so settings changed in the preview reach the caller.
  HENHMETAFILE page;
  HDC printer;
  PreviewJob& job;
  HWND window = nullptr;
  // The only stored size; the width is derived from it. It is still 0 while the window is being
  // created.
  double sheet_height = 0;  // pixels
  int scroll_x = 0;
  int scroll_y = 0;
  PrintOutcome printed = PrintOutcome::cancelled();
  bool closed = false;
};

// Client coordinates start at 0, so right is also the width. In a window lower than the button
// bar, bottom falls above top, and paint checks for that.
RECT view_area(const Preview& preview) {
  RECT area;
  GetClientRect(preview.window, &area);
  area.top = kBarHeight;
  return area;
}

// Keeps the paper's proportions: 2480 by 3508 printer pixels at a height of 800 give about 565.6.
double sheet_width(const Preview& preview) {
  return preview.sheet_height * GetDeviceCaps(preview.printer, PHYSICALWIDTH) /
         GetDeviceCaps(preview.printer, PHYSICALHEIGHT);
}

// The sheet's rectangle in the window: centred across when it fits, a margin from the top.
RECT sheet_rect(const Preview& preview) {
  const RECT view = view_area(preview);
  const int width = static_cast<int>(std::lround(sheet_width(preview)));
  const int height = static_cast<int>(std::lround(preview.sheet_height));
  // In a view 1000 wide, a sheet of 566 starts at 217. A sheet of 1200 would start at -100, so the
  // margin of 10 applies and scrolling reaches the rest.
  const int left = std::max(kMargin, static_cast<int>(view.right - width) / 2) - preview.scroll_x;
  const int top = static_cast<int>(view.top) + kMargin - preview.scroll_y;
  return {left, top, left + width, top + height};
}

// Keeps the sheet's scroll position within the sheet.
void scroll_to(Preview& preview, int x, int y) {
  const RECT view = view_area(preview);
  // How far the sheet and its two margins exceed the view: 1200 + 20 - 1000 leaves 220 to scroll.
  // A sheet that fits gives a negative room, which the clamp below turns into position 0.
  const int room_x = static_cast<int>(sheet_width(preview)) + 2 * kMargin - view.right;
  const int room_y =
      static_cast<int>(preview.sheet_height) + 2 * kMargin - (view.bottom - view.top);
  preview.scroll_x = std::clamp(x, 0, std::max(0, room_x));
  preview.scroll_y = std::clamp(y, 0, std::max(0, room_y));
  InvalidateRect(preview.window, &view, FALSE);
}

void zoom(Preview& preview, double factor) {
  preview.sheet_height = std::clamp(preview.sheet_height * factor, 50.0, 20000.0);
  // The old position may lie outside a smaller sheet, so it is clamped again; this also requests
  // the repaint.
  scroll_to(preview, preview.scroll_x, preview.scroll_y);
}

// Grey around a white sheet, the recorded page played over the sheet's printable area; drawn
// off screen first so that it does not flicker.
void paint(Preview& preview) {
  PAINTSTRUCT paint;
  HDC window_dc = BeginPaint(preview.window, &paint);
  const RECT view = view_area(preview);
  const RECT bar{0, 0, view.right, view.top};
  // WS_CLIPCHILDREN keeps this fill from covering the buttons.
  FillRect(window_dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  const int width = view.right - view.left;
  const int height = view.bottom - view.top;
  if (width > 0 && height > 0) {
    HDC dc = CreateCompatibleDC(window_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(window_dc, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_APPWORKSPACE));
    RECT sheet = sheet_rect(preview);
    // The bitmap begins below the bar while the sheet is in window coordinates, so it moves up by
    // the bar's height.
    OffsetRect(&sheet, 0, -view.top);
    FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Window pixels per printer pixel. With a sheet 566 wide on paper of 2480 it is about 0.228,
    // so a printable width of 2400 becomes 548.
    const double per_pixel = (sheet.right - sheet.left) /
                             static_cast<double>(GetDeviceCaps(preview.printer, PHYSICALWIDTH));
    const auto scaled = [&](int index) {
      return static_cast<int>(std::lround(GetDeviceCaps(preview.printer, index) * per_pixel));
    };
    const int left = sheet.left + scaled(PHYSICALOFFSETX);
    const int top = sheet.top + scaled(PHYSICALOFFSETY);
    const RECT printable{left, top, left + scaled(HORZRES), top + scaled(VERTRES)};
    SetStretchBltMode(dc, HALFTONE);
    PlayEnhMetaFile(dc, preview.page, &printable);
    BitBlt(window_dc, 0, view.top, width, height, dc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  EndPaint(preview.window, &paint);
}

void print_copies(Preview& preview) {
  bool printed = true;
  for (int copy = 0; copy < preview.job.copies; ++copy) {
    // Each copy is a print job of its own. The call stands before the && so that later copies are
    // still tried after one has failed.
    printed = print_recorded_page(preview.printer, preview.page, preview.job.name) && printed;
  }
  // Set before the window goes: DestroyWindow delivers WM_DESTROY before it returns, which marks
  // the preview closed and ends the loop.
  preview.printed = printed ? PrintOutcome{} : PrintOutcome::failed(kPrintJobFailed);
  DestroyWindow(preview.window);
}

void save_page(Preview& preview) {
  wchar_t path[MAX_PATH] = L"";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = preview.window;
  // The filter list must end in two zeros: the one written here and the literal's own terminator.
  dialog.lpstrFilter = L"Enhanced metafile (*.emf)\0*.emf\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = L"emf";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  const PrintingLibrary* library = printing_library();
  // Copying writes the file and returns a second metafile handle. Deleting that handle frees it
  // and leaves the file on disk.
  if (library != nullptr && library->save_file_dialog(&dialog))
    DeleteEnhMetaFile(CopyEnhMetaFileW(preview.page, path));
}

// The printer's own settings dialog for this job; the printer's stored defaults stay.
void change_options(Preview& preview) {
  PreviewJob& job = preview.job;
  const PrintingLibrary* library = printing_library();
  HANDLE printer = nullptr;
  if (library == nullptr || job.settings.empty() ||
      !library->open_printer(job.printer_name.data(), &printer, nullptr)) {
    return;
  }
  // The dialog writes to a separate buffer, so the job's settings stay as they were when it is
  // cancelled or the printer context rejects the result. It has the full size of the settings,
  // which may carry driver data after the DEVMODEW.
  std::vector<BYTE> changed(job.settings.size());
  auto* current = reinterpret_cast<DEVMODEW*>(job.settings.data());
  auto* result = reinterpret_cast<DEVMODEW*>(changed.data());
  if (library->document_properties(preview.window, printer, job.printer_name.data(), result,
                                   current, DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT) == IDOK &&
      ResetDCW(preview.printer, result) != nullptr) {
    job.settings.swap(changed);
    // The paper may have changed size or orientation; painting reads the measures from the printer
    // context anew.
    InvalidateRect(preview.window, nullptr, FALSE);
  }
  library->close_printer(printer);
}

void run_command(Preview& preview, int command) {
  switch (command) {
    case kClose:
      DestroyWindow(preview.window);
      break;
    case kPrint:
      print_copies(preview);
      break;
    case kSave:
      save_page(preview);
      break;
    case kFirst:
    case kPrevious:
    case kNext:
    case kLast:  // one page: each shows it from its top
      scroll_to(preview, preview.scroll_x, 0);
      break;
    case kZoomIn:
      zoom(preview, kZoomStep);
      break;
    case kZoomOut:
      zoom(preview, 1 / kZoomStep);
      break;
    case kOptions:
      change_options(preview);
      break;
    default:
      break;
  }
}

// The preview's keys, whichever of its windows has the focus; false for other keys.
bool handle_key(Preview& preview, WPARAM key) {
  const RECT view = view_area(preview);
  // A page step leaves 40 pixels of the previous view in sight: a view 700 high moves by 660.
  const int page = view.bottom - view.top - kArrowStep;
  const int x = preview.scroll_x;
  const int y = preview.scroll_y;
  // The high bit marks a key held down, which makes the result negative.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_ESCAPE:
      run_command(preview, kClose);
      return true;
    case 'P':
      // A plain P is not a preview key, so the message loop dispatches it as usual.
      if (!control) return false;
      run_command(preview, kPrint);
      return true;
    case VK_ADD:
      run_command(preview, kZoomIn);
      return true;
    case VK_SUBTRACT:
      run_command(preview, kZoomOut);
      return true;
    case VK_PRIOR:
      scroll_to(preview, x, y - page);
      return true;
    case VK_NEXT:
      scroll_to(preview, x, y + page);
      return true;
    case VK_HOME:
      scroll_to(preview, x, 0);
      return true;
    case VK_END:
      // Far beyond the tallest sheet; scroll_to cuts it down to the bottom.
      scroll_to(preview, x, INT_MAX / 2);
      return true;
    case VK_UP:
      scroll_to(preview, x, y - kArrowStep);
      return true;
    case VK_DOWN:
      scroll_to(preview, x, y + kArrowStep);
      return true;
    case VK_LEFT:
      scroll_to(preview, x - kArrowStep, y);
      return true;
    case VK_RIGHT:
      scroll_to(preview, x + kArrowStep, y);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK preview_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The first message that carries the creation parameter. Storing the pointer here lets every
  // later message find its Preview, and the message still goes on to DefWindowProcW, whose result
  // lets creation continue.
  if (message == WM_NCCREATE) {
    auto* preview = static_cast<Preview*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    preview->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(preview));
  }
  auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A top-level window can get messages before WM_NCCREATE, when no pointer is stored yet.
  if (preview == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_COMMAND:
      run_command(*preview, LOWORD(wparam));
      SetFocus(window);  // the keys stay the preview's after a click
      return 0;
    case WM_PAINT:
      paint(*preview);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since paint covers the whole area itself; a fill in
      // between would flicker.
      return 1;
    case WM_SIZE:
      // A larger window leaves less room to scroll, so the position is clamped again.
      scroll_to(*preview, preview->scroll_x, preview->scroll_y);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      // A flag instead of PostQuitMessage: a quit message could end the caller's own message loop
      // as well.
      preview->closed = true;
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_preview_window(Preview& preview) {
  register_window_class(kClass, preview_procedure);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const RECT area = work_area();
  HWND window =
      CreateWindowExW(0, kClass, L"Print preview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      area.left + kMargin, area.top + kMargin, area.right - area.left - 2 * kMargin,
                      area.bottom - area.top - 2 * kMargin, nullptr, nullptr, instance, &preview);
  if (window == nullptr) return nullptr;
  int x = 0;
  for (const Button& button : kButtons) {
    // For a child window the menu argument is its id, here the command. The buttons start at 2,
    // 78, 154 and so on.
    CreateWindowExW(0, L"BUTTON", button.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x + 2, 2,
                    kButtonWidth, kBarHeight - 4, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.command)), instance,
                    nullptr);
    x += kButtonWidth + 2;
  }
  return window;
}

}  // namespace

// Returns a context that records in memory, or null on failure; CloseEnhMetaFile turns it into the
// metafile. In the frame, 4800 pixels at 600 per inch are 8 inches, or 20320 units.
HDC record_page(HDC printer, const std::wstring& name) {
  // The frame is the printable area in hundredths of a millimetre.
  const RECT frame{
      0, 0, MulDiv(GetDeviceCaps(printer, HORZRES), 2540, GetDeviceCaps(printer, LOGPIXELSX)),
      MulDiv(GetDeviceCaps(printer, VERTRES), 2540, GetDeviceCaps(printer, LOGPIXELSY))};
  std::wstring description = L"zorpcot";
  // The description holds two strings, each ended by a zero, and then a final zero, which c_str
  // supplies.
  description += L'\0';
  description += name;
  description += L'\0';
  return CreateEnhMetaFileW(printer, nullptr, &frame, description.c_str());
}

bool print_recorded_page(HDC printer, HENHMETAFILE page, const std::wstring& name) {
  // The frame back in the printer's pixels, as the recording measured it, so that the page
  // is played at one to one.
  ENHMETAHEADER header{};
  // Both millimetre sizes are divisors below, so a header without them is refused.
  if (GetEnhMetaFileHeader(page, sizeof header, &header) == 0 || header.szlMillimeters.cx <= 0 ||
      header.szlMillimeters.cy <= 0) {
    return false;
  }
  // Undoes the conversion made when recording: a frame of 20320 on a device of 6000 pixels and 254
  // millimetres gives 20320 * 6000 / 25400 = 4800 pixels.
  const RECT area{0, 0,
                  MulDiv(header.rclFrame.right - header.rclFrame.left, header.szlDevice.cx,
                         header.szlMillimeters.cx * 100),
                  MulDiv(header.rclFrame.bottom - header.rclFrame.top, header.szlDevice.cy,
                         header.szlMillimeters.cy * 100)};
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = name.c_str();
  if (StartDocW(printer, &document) <= 0) return false;
  if (StartPage(printer) <= 0 || !PlayEnhMetaFile(printer, page, &area) || EndPage(printer) <= 0) {
    // Drops the started job, so a page that failed halfway is not left open in the printer
    // context.
    AbortDoc(printer);
    return false;
  }
  return EndDoc(printer) > 0;
}

PrintOutcome show_preview(HENHMETAFILE page, HDC printer, PreviewJob& job) {
  Preview preview{page, printer, job};
  if (create_preview_window(preview) == nullptr) {
    return PrintOutcome::failed("NO SE PUEDE MOSTRAR LA VISTA PREVIA");
  }
  const RECT view = view_area(preview);
  // A view 700 high at scale 1 gives a sheet of 640, at scale 0.5 one of 290; very small results
  // are raised to 50, the same lower limit as in zoom.
  preview.sheet_height = std::max(50.0, (view.bottom - view.top) * job.scale - kHeightAllowance);
  ShowWindow(preview.window, SW_SHOWNORMAL);
  SetForegroundWindow(preview.window);
  SetFocus(preview.window);
  MSG message;
  // GetMessageW returns 0 for a quit message and -1 on error; both end the loop.
  while (!preview.closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
    const bool ours = message.hwnd == preview.window || IsChild(preview.window, message.hwnd);
    // Keys are taken before dispatch, so they work while a button has the focus. Messages for the
    // thread's other windows pass through unchanged.
    if (message.message == WM_KEYDOWN && ours && handle_key(preview, message.wParam)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The window holds a pointer to the local Preview, so it must not outlive this function when the
  // loop ends early.
  if (!preview.closed) DestroyWindow(preview.window);
  return preview.printed;
}

}  // namespace zorpcot
