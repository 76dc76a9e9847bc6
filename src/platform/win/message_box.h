#pragma once

#include <string>

#include "platform/notices.h"

namespace zorpcot {

// A blocking system-modal message box with one OK button and the kind's icon (information,
// warning, error), owned by the active window and brought to the foreground.
void show_message_box(NoticeKind kind, const std::wstring& title, const std::wstring& text);

}  // namespace zorpcot
