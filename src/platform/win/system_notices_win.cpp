// Notices as the system's own message boxes: system-modal, one OK button, owned by the active
// window. The Windows-1252 texts are converted to UTF-16 here, so that they show the same
// whatever code page the machine runs with.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/notices.h"
#include "platform/win/message_box.h"
#include "util/windows_1252.h"

namespace zorpcot {
namespace {

UINT icon(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::warning:
      return MB_ICONWARNING;
    case NoticeKind::stop:
      return MB_ICONERROR;
    case NoticeKind::information:
      return MB_ICONINFORMATION;
  }
  return 0;
}

class MessageBoxNotices final : public Notices {
 public:
  void show(NoticeKind kind, const std::string& title, const std::string& text) override {
    const std::u16string wide_title = windows_1252_to_utf16(title);
    const std::u16string wide_text = windows_1252_to_utf16(text);
    show_message_box(kind, std::wstring(wide_title.begin(), wide_title.end()),
                     std::wstring(wide_text.begin(), wide_text.end()));
  }
};

}  // namespace

void show_message_box(NoticeKind kind, const std::wstring& title, const std::wstring& text) {
  MessageBoxW(GetActiveWindow(), text.c_str(), title.c_str(),
              MB_OK | icon(kind) | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

std::unique_ptr<Notices> make_system_notices(const Environment&, DesktopSession&) {
  return std::make_unique<MessageBoxNotices>();
}

}  // namespace zorpcot
