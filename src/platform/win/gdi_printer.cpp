#include "platform/win/gdi_printer.h"

#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/win/gdi_preview.h"
#include "platform/win/printing_library.h"
#include "platform/win/wic_picture.h"
#include "platform/win/wide_text.h"
#include "platform/win/window_messages.h"

namespace zorpcot {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

// A printer by name with the settings it was chosen with (the dialog's; none for the default),
// or why none was.
struct ChosenPrinter {
  std::wstring name;
  std::vector<BYTE> settings;
  PrintOutcome outcome;
};

// Whether the system has a printer at all (a local one or a connection).
bool any_printer(const PrintingLibrary& library) {
  DWORD needed = 0;
  DWORD count = 0;
  library.enum_printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0,
                        &needed, &count);
  return needed > 0;
}

ChosenPrinter default_printer(const PrintingLibrary& library) {
  const ChosenPrinter none{{}, {}, PrintOutcome::failed("NO HAY IMPRESORA PREDETERMINADA")};
  DWORD size = 0;
  library.get_default_printer(nullptr, &size);
  if (size == 0) return none;
  std::wstring name(size, L'\0');
  if (!library.get_default_printer(name.data(), &size)) return none;
  name.resize(wcslen(name.c_str()));
  return {name, {}, {}};
}

// The print dialog with one copy preset and no printing to a file; cancelled when the person
// cancels it.
ChosenPrinter printer_from_dialog(const PrintingLibrary& library) {
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.Flags = PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
  dialog.nCopies = 1;
  dialog.nFromPage = dialog.nToPage = dialog.nMinPage = dialog.nMaxPage = 1;
  ChosenPrinter chosen;
  if (!library.print_dialog(&dialog)) {
    chosen.outcome = library.dialog_error() == 0
                         ? PrintOutcome::cancelled()
                         : PrintOutcome::failed("NO SE PUEDE MOSTRAR EL DIALOGO DE IMPRESION");
  } else {
    if (const auto* names = static_cast<const DEVNAMES*>(GlobalLock(dialog.hDevNames))) {
      chosen.name = reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset;
      GlobalUnlock(dialog.hDevNames);
    }
    if (const auto* mode = static_cast<const BYTE*>(GlobalLock(dialog.hDevMode))) {
      const auto* header = reinterpret_cast<const DEVMODEW*>(mode);
      chosen.settings.assign(mode, mode + header->dmSize + header->dmDriverExtra);
      GlobalUnlock(dialog.hDevMode);
    }
  }
  if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
  if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
  return chosen;
}

// Portrait, the paper and the automatic tray written into the settings.
void ask_for_paper(DEVMODEW& mode, Paper paper) {
  mode.dmFields |= DM_ORIENTATION;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  if (paper == Paper::a4) {
    mode.dmFields = (mode.dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    mode.dmPaperSize = DMPAPER_A4;
  }
  mode.dmFields |= DM_DEFAULTSOURCE;
  mode.dmDefaultSource = DMBIN_AUTO;
}

// This job's settings: the printer's (or the dialog's) with the request's paper merged in by
// the driver, which leaves what the printer does not have as the printer has it. The
// printer's stored defaults are not touched. Empty when the printer cannot be opened.
std::vector<BYTE> job_settings(const PrintingLibrary& library, ChosenPrinter& chosen,
                               const PrintRequest& request) {
  HANDLE printer = nullptr;
  if (!library.open_printer(chosen.name.data(), &printer, nullptr)) return {};
  std::vector<BYTE> current;
  std::vector<BYTE> merged;
  const LONG size =
      library.document_properties(nullptr, printer, chosen.name.data(), nullptr, nullptr, 0);
  if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
    current.resize(static_cast<std::size_t>(size));
    merged.resize(static_cast<std::size_t>(size));
    auto* from =
        chosen.settings.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(chosen.settings.data());
    const DWORD in = from != nullptr ? DM_IN_BUFFER : 0;
    if (library.document_properties(nullptr, printer, chosen.name.data(),
                                    reinterpret_cast<DEVMODEW*>(current.data()), from,
                                    DM_OUT_BUFFER | in) != IDOK) {
      current.clear();
    }
  }
  if (!current.empty()) {
    ask_for_paper(*reinterpret_cast<DEVMODEW*>(current.data()), request.paper);
    if (library.document_properties(
            nullptr, printer, chosen.name.data(), reinterpret_cast<DEVMODEW*>(merged.data()),
            reinterpret_cast<DEVMODEW*>(current.data()), DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK) {
      current.swap(merged);
    }
  }
  library.close_printer(printer);
  return current;
}

}  // namespace

GdiPrinter::~GdiPrinter() {
  if (job_started_) AbortDoc(printer_);
  if (page_ != nullptr && page_ != printer_) DeleteEnhMetaFile(CloseEnhMetaFile(page_));
  if (printer_ != nullptr) DeleteDC(printer_);
}

PrintOutcome GdiPrinter::select(const PrintRequest& request) {
  const PrintingLibrary* library = printing_library();
  if (library == nullptr) return PrintOutcome::failed("SIN SERVICIO DE IMPRESION");
  if (!any_printer(*library)) return PrintOutcome::failed("NO HAY IMPRESORAS DISPONIBLES");
  ChosenPrinter chosen = request.dialog ? printer_from_dialog(*library) : default_printer(*library);
  if (!chosen.outcome.done()) return chosen.outcome;
  const PrintOutcome unopened = PrintOutcome::failed("NO SE PUEDE ABRIR LA IMPRESORA");
  if (chosen.name.empty()) return unopened;
  std::vector<BYTE> settings = job_settings(*library, chosen, request);
  if (settings.empty()) return unopened;
  auto& mode = *reinterpret_cast<DEVMODEW*>(settings.data());
  if (request.preview && (mode.dmFields & DM_COPIES) != 0) {
    // The preview prints one job per copy.
    copies_ = mode.dmCopies > 1 ? mode.dmCopies : 1;
    mode.dmCopies = 1;
  }
  printer_ = CreateDCW(L"WINSPOOL", chosen.name.c_str(), nullptr, &mode);
  if (printer_ == nullptr) return unopened;
  printer_name_ = chosen.name;
  settings_ = std::move(settings);
  preview_ = request.preview;
  return {};
}

PrintOutcome GdiPrinter::begin_document(const std::string& name) {
  name_ = wide_text(name, CP_UTF8);
  if (preview_) {
    page_ = record_page(printer_, name_);
  } else {
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name_.c_str();
    job_started_ = StartDocW(printer_, &document) > 0;
    if (job_started_ && StartPage(printer_) > 0) page_ = printer_;
  }
  if (page_ != nullptr) {
    SetBkMode(page_, TRANSPARENT);
    SetTextAlign(page_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  }
  pump_window_messages();
  return page_ != nullptr ? PrintOutcome{} : PrintOutcome::failed(kPrintJobFailed);
}

void GdiPrinter::set_preview_scale(double factor) {
  preview_scale_ = factor >= 1 && factor <= 5 ? factor : 2;
}

// Millimetres from the sheet's corner to pixels from the printable area's corner.
int GdiPrinter::device_x(double mm) const {
  return static_cast<int>(std::lround(mm * GetDeviceCaps(printer_, LOGPIXELSX) / kMmPerInch)) -
         GetDeviceCaps(printer_, PHYSICALOFFSETX);
}

int GdiPrinter::device_y(double mm) const {
  return static_cast<int>(std::lround(mm * GetDeviceCaps(printer_, LOGPIXELSY) / kMmPerInch)) -
         GetDeviceCaps(printer_, PHYSICALOFFSETY);
}

// The face with an em of `em` pixels on the printer (the em height, hence the negative height).
HFONT GdiPrinter::create_font(const TextStyle& style, int em) const {
  return CreateFontW(-em, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_MODERN, wide_text(style.face, CP_UTF8).c_str());
}

// Each character's advance, in printer pixels, at the exact size asked. A font is made in whole
// pixels (an em of 83 for 10 points at 600 dpi, not 83.3), which would shorten or stretch a
// line by most of a character over 80; the face's own advances, measured at its design size,
// are scaled to the exact em and rounded along the line.
std::vector<INT> GdiPrinter::exact_advances(const TextStyle& style,
                                            const std::wstring& text) const {
  constexpr int kDesignEm = 2048;
  HFONT design = create_font(style, kDesignEm);
  HGDIOBJ previous = SelectObject(printer_, design);
  const double em = style.size * GetDeviceCaps(printer_, LOGPIXELSX) / kPointsPerInch;
  std::vector<INT> advances;
  double reached = 0;
  long placed = 0;
  for (const wchar_t c : text) {
    INT width = 0;
    GetCharWidth32W(printer_, c, c, &width);
    reached += width * em / kDesignEm;
    const long next = std::lround(reached);
    advances.push_back(static_cast<INT>(next - placed));
    placed = next;
  }
  SelectObject(printer_, previous);
  DeleteObject(design);
  return advances;
}

bool GdiPrinter::draw_picture(const BoxMm& box, const std::string& file) {
  const auto picture = decode_picture(file);
  pump_window_messages();
  if (!picture || page_ == nullptr) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture->width;
  info.bmiHeader.biHeight = -picture->height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int left = device_x(box.left);
  const int top = device_y(box.top);
  const int width = device_x(box.left + box.width) - left;
  const int height = device_y(box.top + box.height) - top;
  SetStretchBltMode(page_, COLORONCOLOR);
  run_while_pumping([&] {
    StretchDIBits(page_, left, top, width, height, 0, 0, picture->width, picture->height,
                  picture->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  });
  return true;
}

void GdiPrinter::draw_text(double x, double y, const std::string& text, const TextStyle& style) {
  if (page_ == nullptr) return;
  const std::wstring wide = wide_text(text, CP_UTF8);
  const std::vector<INT> advances = exact_advances(style, wide);
  HFONT handle = create_font(
      style, static_cast<int>(
                 std::lround(style.size * GetDeviceCaps(printer_, LOGPIXELSY) / kPointsPerInch)));
  HGDIOBJ previous = SelectObject(page_, handle);
  SetTextColor(page_, RGB(style.colour.red, style.colour.green, style.colour.blue));
  ExtTextOutW(page_, device_x(x), device_y(y), 0, nullptr, wide.data(),
              static_cast<UINT>(wide.size()), advances.data());
  SelectObject(page_, previous);
  DeleteObject(handle);
  pump_window_messages();
}

// The page goes to the spooler on a thread of its own while this thread keeps the status
// window painting.
PrintOutcome GdiPrinter::end_document() {
  const PrintOutcome failed = PrintOutcome::failed(kPrintJobFailed);
  if (preview_) {
    if (page_ == nullptr) return failed;
    HENHMETAFILE recorded = CloseEnhMetaFile(page_);
    page_ = nullptr;
    if (recorded == nullptr) return failed;
    PreviewJob job{name_, copies_, preview_scale_, printer_name_, settings_};
    const PrintOutcome printed = show_preview(recorded, printer_, job);
    DeleteEnhMetaFile(recorded);
    return printed;
  }
  if (!job_started_) return failed;
  bool spooled = false;
  run_while_pumping([&] {
    if (page_ != nullptr && EndPage(printer_) > 0) {
      spooled = EndDoc(printer_) > 0;
    } else {
      AbortDoc(printer_);
    }
  });
  job_started_ = false;
  page_ = nullptr;
  return spooled ? PrintOutcome{} : failed;
}

}  // namespace zorpcot
