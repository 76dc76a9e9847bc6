// The desktop services on Windows: the shell's personal (documents) folder and its opener.
// windows.h comes first: the shell headers need its types.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/desktop.h"

namespace zorpcot {
namespace {

class WindowsDesktop final : public Desktop {
 public:
  std::string documents_folder() const override {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
      return ".";
    }
    std::string folder = path;
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
  }

  // The shell's default verb for the file's type, without waiting for the program it starts.
  bool open_file(const std::string& path) override {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    return result > 32;
  }
};

}  // namespace

std::unique_ptr<Desktop> make_system_desktop(const Environment&) {
  return std::make_unique<WindowsDesktop>();
}

}  // namespace zorpcot
