// Notices as the system's own message boxes: system-modal, one OK button, owned by the active
// window. The Windows-1252 texts are converted to UTF-16 here, so that they show the same
// whatever code page the machine runs with.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/notices.h"

namespace zorpcot {
namespace {

UINT icon(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::warning:
      return MB_ICONWARNING;
    case NoticeKind::stop:
      return MB_ICONERROR;
    case NoticeKind::information:
      break;
  }
  return 0;
}

class MessageBoxNotices final : public Notices {
 public:
  void show(NoticeKind kind, const std::string& title, const std::string& text) override {
    const std::u16string wide_title = windows1252_to_utf16(title);
    const std::u16string wide_text = windows1252_to_utf16(text);
    MessageBoxW(GetActiveWindow(), reinterpret_cast<const wchar_t*>(wide_text.c_str()),
                reinterpret_cast<const wchar_t*>(wide_title.c_str()),
                MB_OK | icon(kind) | MB_SYSTEMMODAL);
  }
};

}  // namespace

std::unique_ptr<Notices> make_system_notices(const Environment&, DesktopSession&) {
  return std::make_unique<MessageBoxNotices>();
}

}  // namespace zorpcot
