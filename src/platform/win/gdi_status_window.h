#pragma once

#include <windows.h>

#include "platform/printer.h"

namespace zorpcot {

// A 300 x 120 window centred on the work area, kept above other windows, with a printer icon
// and "Printing ......" shown and hidden every 800 ms (a timer of the window: it blinks
// whenever this thread handles its messages).
class GdiStatusWindow final : public StatusWindow {
 public:
  GdiStatusWindow();
  ~GdiStatusWindow() override;
  GdiStatusWindow(const GdiStatusWindow&) = delete;
  GdiStatusWindow& operator=(const GdiStatusWindow&) = delete;
  void refresh() override;

  // What the window paints.
  struct Look {
    HICON icon = nullptr;
    bool text_shown = true;
  };

 private:
  Look look_;
  HWND window_ = nullptr;
};

}  // namespace zorpcot
