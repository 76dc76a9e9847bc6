/*
 * Shows a notice through the desktop module, or on the console when that cannot be done.
 */
#include "platform/dialog_notices.h"

#include <cstdio>

#include "platform/desktop_module.h"
#include "platform/desktop_session.h"
#include "util/windows_1252.h"

namespace zorpcot {

void DialogNotices::show(NoticeKind kind, const std::string& title, const std::string& text) {
  std::string why;
  DesktopModule* module = session_.module(why);
  // Whichever check fails leaves its reason in why for the line below.
  if (module != nullptr && module->windows_available(why)) {
    module->show_notice(kind, windows_1252_to_utf8(title), windows_1252_to_utf8(text));
    return;
  }
  if (!fallback_told_) {
    fallback_told_ = true;
    std::fprintf(stderr, "zorpcot: notices cannot be shown as dialogs (%s); they follow here.\n\n",
                 why.c_str());
  }
  // The console receives the Windows-1252 texts unconverted.
  console_.show(kind, title, text);
}

}  // namespace zorpcot
