/*
 * Fills a table of spooler and common dialog functions at run time, so that the program does not
 * need their DLLs to start. The first call to printing_library loads both DLLs and looks up the
 * names; later calls reuse that result.
 */
#include "platform/win/printing_library.h"

namespace zorpcot {
namespace {

template <typename Function>
bool find(HMODULE library, const char* name, Function& function) {
  // A DLL that did not load gives a null function, so load needs no check of its own.
  function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(library != nullptr ? GetProcAddress(library, name) : nullptr));
  return function != nullptr;
}

// Only from the system folder: a DLL of the same name in the working folder is never loaded.
HMODULE system_library(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The chain stops at the first missing function and leaves the rest null, so the table is usable
// only when this returns true. The DLLs are not freed, which keeps the pointers valid.
bool load(PrintingLibrary& functions) {
  const HMODULE spooler = system_library(L"winspool.drv");
  const HMODULE dialogs = system_library(L"comdlg32.dll");
  return find(spooler, "EnumPrintersW", functions.enum_printers) &&
         find(spooler, "GetDefaultPrinterW", functions.get_default_printer) &&
         find(spooler, "OpenPrinterW", functions.open_printer) &&
         find(spooler, "ClosePrinter", functions.close_printer) &&
         find(spooler, "DocumentPropertiesW", functions.document_properties) &&
         find(dialogs, "PrintDlgW", functions.print_dialog) &&
         find(dialogs, "CommDlgExtendedError", functions.dialog_error) &&
         find(dialogs, "GetSaveFileNameW", functions.save_file_dialog);
}

}  // namespace

const PrintingLibrary* printing_library() {
  static PrintingLibrary functions{};
  // Runs once, even with several threads calling; a failure is remembered too and not tried again.
  static const bool loaded = load(functions);
  return loaded ? &functions : nullptr;
}

}  // namespace zorpcot
