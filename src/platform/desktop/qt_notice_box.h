#pragma once

#include <string>

#include "platform/notices.h"

namespace zorpcot::desktop {

// A blocking message box with one OK button and the kind's icon (information, warning, error),
// at least as wide as its title needs, centred on the screen, focused and kept above other
// windows; title and text are UTF-8 and shown as plain text, CR LF as line breaks.
void show_notice_box(NoticeKind kind, const std::string& title, const std::string& text);

}  // namespace zorpcot::desktop
