/*
 * Shows notices as dialogs when the desktop session offers them, and on the console otherwise.
 */
#include <memory>

#include "platform/desktop_session.h"
#include "platform/dialog_notices.h"
#include "platform/notices.h"

namespace zorpcot {

std::unique_ptr<Notices> make_system_notices(const Environment&, DesktopSession& session) {
  if (session.dialogs()) return std::make_unique<DialogNotices>(session);
  return std::make_unique<ConsoleNotices>();
}

}  // namespace zorpcot
