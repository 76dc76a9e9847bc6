#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "receipt/jpeg_info.h"

namespace zorpcot {

// A standard Type 1 font of the page (in WinAnsiEncoding), under its resource name.
struct PdfFont {
  std::string resource;   // e.g. "F1"
  std::string base_font;  // e.g. "Courier-Bold"
};

// A JPEG picture embedded unchanged with the DCT filter, under its resource name.
struct PdfImage {
  std::string resource;  // e.g. "Im1"
  std::string jpeg;      // the file's bytes
  JpegInfo info;
};

// The one page of a document: its size in points, its content stream and its resources.
struct PdfPage {
  double width = 0;
  double height = 0;
  std::string content;
  std::vector<PdfFont> fonts;
  std::vector<PdfImage> images;
};

// The bytes of a PDF 1.3 file with the one page, lines ending CR LF, an uncompressed content
// stream and an information dictionary with empty fields and the creation date.
std::string pdf_document(const PdfPage& page, const LocalTime& created);

// A number written with two decimals, independent of the process locale.
std::string pdf_number(double value);

// A literal string: backslash, "(" and ")" escaped, and CR and LF too so that they survive a
// reader's end-of-line rule; every other byte unchanged.
std::string pdf_string(std::string_view text);

// The creation date form D:YYYYMMDDHHMMSS.
std::string pdf_date(const LocalTime& time);

}  // namespace zorpcot
