/*
 * Shows a small topmost window with a printer icon and blinking text. The constructor makes the
 * icon, the window and its timer, and the destructor takes them down. The window procedure works
 * on the object's own Look, whose address passes through the creation parameters into the window's
 * user data. A timer tick flips the text flag and asks for a repaint, and paint reads that flag.
 */
#include "platform/win/gdi_status_window.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/win/window_class.h"
#include "platform/win/window_messages.h"

namespace zorpcot {
namespace {

constexpr UINT kBlinkMs = 800;
constexpr UINT_PTR kBlinkTimer = 1;
constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr int kIconSize = 48;
constexpr int kGap = 16;
const wchar_t kClass[] = L"zorpcot status window";
const wchar_t kText[] = L"Printing ......";

using Look = GdiStatusWindow::Look;

// The icon and the text side by side in the middle; the text's place is kept while it blinks.
void paint(HWND window, const Look& look) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE text{};
  GetTextExtentPoint32W(dc, kText, static_cast<int>(wcslen(kText)), &text);
  // The text's width counts even while it is hidden, so the icon stays still. With a client width
  // of 290 and text 76 wide, left is (290 - 140) / 2 = 75 and the text starts at 75 + 64 = 139.
  const int left = (client.right - (kIconSize + kGap + text.cx)) / 2;
  if (look.icon != nullptr) {
    DrawIconEx(dc, left, (client.bottom - kIconSize) / 2, look.icon, kIconSize, kIconSize, 0,
               nullptr, DI_NORMAL);
  }
  if (look.text_shown) {
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, left + kIconSize + kGap, (client.bottom - text.cy) / 2, kText,
             static_cast<int>(wcslen(kText)));
  }
  SelectObject(dc, old_font);
  EndPaint(window, &paint);
}

LRESULT CALLBACK status_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages sent before this one find no Look in the user data, hence the null checks below. The
  // message still goes on to DefWindowProcW, whose result lets the creation continue.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* look = reinterpret_cast<Look*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_TIMER:
      if (look != nullptr && wparam == kBlinkTimer) {
        look->text_shown = !look->text_shown;
        // TRUE erases the background, which is what removes the text when paint skips it.
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_PAINT:
      if (look != nullptr) {
        paint(window, *look);
        return 0;
      }
      break;
    case WM_CLOSE:
      return 0;  // it goes with the document, not at the person's click
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The caller owns the icon and must destroy it. On failure it is null, and paint leaves its place
// empty.
HICON printer_icon() {
  SHSTOCKICONINFO stock{};
  stock.cbSize = sizeof stock;
  if (SUCCEEDED(SHGetStockIconInfo(SIID_PRINTER, SHGSI_ICON | SHGSI_LARGEICON, &stock))) {
    return stock.hIcon;
  }
  return nullptr;
}

}  // namespace

GdiStatusWindow::GdiStatusWindow() {
  look_.icon = printer_icon();
  register_window_class(kClass, status_procedure);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const RECT area = work_area();
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClass,
                            L"zorpcot printing", WS_POPUP | WS_CAPTION,
                            area.left + (area.right - area.left - kWidth) / 2,
                            area.top + (area.bottom - area.top - kHeight) / 2, kWidth, kHeight,
                            nullptr, nullptr, instance, &look_);
  if (window_ == nullptr) return;
  SetTimer(window_, kBlinkTimer, kBlinkMs, nullptr);
  ShowWindow(window_, SW_SHOWNOACTIVATE);  // the calling application keeps the keyboard focus
  // Paints at once instead of waiting for the thread's next round of messages.
  UpdateWindow(window_);
  pump_window_messages();
}

GdiStatusWindow::~GdiStatusWindow() {
  if (window_ != nullptr) {
    KillTimer(window_, kBlinkTimer);
    DestroyWindow(window_);
    pump_window_messages();
  }
  // The icon goes after the window, which could still paint with it until destroyed.
  if (look_.icon != nullptr) DestroyIcon(look_.icon);
}

void GdiStatusWindow::refresh() { pump_window_messages(); }

}  // namespace zorpcot
