#pragma once

#include "platform/notices.h"

namespace zorpcot {

class DesktopSession;

// Notices as blocking message boxes of the desktop module. Where the module cannot be loaded
// or no window can be shown, they go to the console, after one line that says why.
class DialogNotices final : public Notices {
 public:
  explicit DialogNotices(DesktopSession& session) : session_(session) {}
  void show(NoticeKind kind, const std::string& title, const std::string& text) override;

 private:
  DesktopSession& session_;
  ConsoleNotices console_;
  bool fallback_told_ = false;
};

}  // namespace zorpcot
