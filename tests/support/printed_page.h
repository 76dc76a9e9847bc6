#pragma once

#include <string>
#include <vector>

#include "support/test_printer.h"

namespace zorpcot::test {

// A BMP picture of one colour (decoded by its content, whatever its name says).
std::string solid_bmp(int width, int height, unsigned char red, unsigned char green,
                      unsigned char blue);

// A word of a printed PDF page as pdftotext finds it.
struct PrintedWord {
  double x = 0;    // mm from the sheet's left edge
  double top = 0;  // mm from the sheet's top edge
  std::string text;
};
std::vector<PrintedWord> printed_words(const std::string& pdf);

// The bounding box (mm) of the page's mid-grey pixels, rendered at 100 dpi in `dir`.
struct PrintedBox {
  double left = 0, top = 0, width = 0, height = 0;
};
PrintedBox grey_box(const std::string& pdf, const std::string& dir);

// Where the receipt grid puts a row's top and a column of a text of `size` points, in mm from
// the sheet's corner.
double row_mm(int row);
double column_mm(int column, int size);

// A text of the receipt by its first word and its place on the grid.
struct ReceiptText {
  int row, column, size;
  std::string word;
};
// Texts of a one-shipment receipt to find on the printed page: the banner's second line, the
// company's CUIT, the authorisation code, the shipments' heading, and the shipment's unique
// number, COT and recipient (read from the result line and the answer in the output folder).
std::vector<ReceiptText> receipt_texts(const std::string& out);

// The job is one A4 page named `name`.
void expect_one_a4_page(const CapturedJob& job, const std::string& name);
// The page's grey picture is stretched over rows 0 to 63 and columns 0 to 79.
void expect_picture_over_the_grid(const std::string& pdf, const std::string& dir);

}  // namespace zorpcot::test
