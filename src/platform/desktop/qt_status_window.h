#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/printer.h"

namespace zorpcot::desktop {

// A 300 x 120 window centred on the screen, with a printer icon and "Printing ......" shown
// and hidden every 800 ms; kept above other windows, never taking the keyboard focus.
class QtStatusWindow final : public StatusWindow {
 public:
  QtStatusWindow();
  void refresh() override;

 private:
  QWidget window_;
  QLabel* text_;
  QTimer blink_;
};

}  // namespace zorpcot::desktop
