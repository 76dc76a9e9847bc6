#pragma once

#include <string>

#include "platform/notices.h"

namespace zorpcot::desktop {

// A blocking message box with one OK button and the kind's icon (none, warning, error), kept
// above other windows; title and text are UTF-8 and shown as plain text, CR LF as line breaks.
void show_notice_box(NoticeKind kind, const std::string& title, const std::string& text);

}  // namespace zorpcot::desktop
