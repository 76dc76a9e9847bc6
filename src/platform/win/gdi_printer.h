#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/printer.h"

namespace zorpcot {

// A printer of the system through GDI: the default printer or the print dialog's choice, with
// this job's paper settings in a DEVMODE of its own (the printer's stored defaults stay as they
// are). Without a preview the page is drawn on the printer as the calls come; with one it is
// recorded as an enhanced metafile on the printer's device and shown scaled.
class GdiPrinter final : public Printer {
 public:
  GdiPrinter() = default;
  ~GdiPrinter() override;
  GdiPrinter(const GdiPrinter&) = delete;
  GdiPrinter& operator=(const GdiPrinter&) = delete;

  PrintOutcome select(const PrintRequest& request) override;
  PrintOutcome begin_document(const std::string& name) override;
  void set_preview_scale(double factor) override;
  bool draw_picture(const BoxMm& box, const std::string& file) override;
  void draw_text(double x, double y, const std::string& text, const TextStyle& style) override;
  PrintOutcome end_document() override;

 private:
  int device_x(double mm) const;
  int device_y(double mm) const;
  HFONT create_font(const TextStyle& style, int em) const;
  std::vector<INT> exact_advances(const TextStyle& style, const std::wstring& text) const;

  HDC printer_ = nullptr;  // the chosen printer with this job's settings
  HDC page_ = nullptr;     // where the page goes: the printer's job, or the preview's recording
  bool job_started_ = false;
  bool preview_ = false;
  double preview_scale_ = 2;
  int copies_ = 1;  // the dialog's copies, printed one job each from the preview
  std::wstring name_;
  std::wstring printer_name_;
  std::vector<BYTE> settings_;  // this job's DEVMODE
};

}  // namespace zorpcot
