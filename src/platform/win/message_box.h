#pragma once

#include <string>

#include "platform/notices.h"

namespace zorpcot {

// A blocking system-modal message box with one OK button and the kind's icon, owned by the
// active window.
void show_message_box(NoticeKind kind, const std::wstring& title, const std::wstring& text);

}  // namespace zorpcot
