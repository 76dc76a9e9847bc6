#pragma once

// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>
// clang-format on

namespace zorpcot {

// The print spooler's and the common dialogs' functions the printer uses. Their DLLs are
// loaded from the system folder the first time a run prints, never by other runs: loading the
// spooler's DLL reads the system's printers (under Wine, the queues of the CUPS daemon).
struct PrintingLibrary {
  decltype(&::EnumPrintersW) enum_printers;
  decltype(&::GetDefaultPrinterW) get_default_printer;
  decltype(&::OpenPrinterW) open_printer;
  decltype(&::ClosePrinter) close_printer;
  decltype(&::DocumentPropertiesW) document_properties;
  decltype(&::PrintDlgW) print_dialog;
  decltype(&::CommDlgExtendedError) dialog_error;
  decltype(&::GetSaveFileNameW) save_file_dialog;
};

// The functions; nullptr when a DLL or one of the functions is missing.
const PrintingLibrary* printing_library();

}  // namespace zorpcot
