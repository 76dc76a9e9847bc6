/*
 * Turns a receipt's pictures and texts into PDF content operators gathered in one page, and writes
 * the finished document in a single step at the end. The device selection sets the page size and
 * has to come before any drawing, because positions measured from the top are flipped against the
 * page height. The file is created when the document begins, so an unusable path fails early, but
 * it gets its bytes only in end_document. Fonts and pictures collect in the page beside the
 * content that names them.
 */
#include "receipt/pdf_channel.h"

#include <algorithm>
#include <array>

#include "core/report.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "receipt/pdf_path.h"
#include "receipt/receipt_grid.h"
#include "util/ascii.h"

namespace zorpcot {
namespace {

// Page sizes are in points, 72 to the inch: 8.27 * 72 = 595.44.
constexpr double kA4Width = 595.44;  // 8.27 x 11.69 inches
constexpr double kA4Height = 841.68;
constexpr double kLetterWidth = 612.0;  // 8.5 x 11 inches
constexpr double kLetterHeight = 792.0;

// Millimetres to PDF points.
double mm_to_points(double mm) { return mm * 72.0 / 25.4; }

// The picture kinds the PDF channel takes by name.
bool accepted_picture_name(const std::string& file) {
  static const std::array<const char*, 5> kEndings = {".bmp", ".jpg", ".jpeg", ".tif", ".tiff"};
  const std::string lower = lower_case(file);
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [&](const char* ending) { return lower.ends_with(ending); });
}

// PDF colour operands run from 0 to 1, so 255 gives 1.00 and 128 gives 0.50.
std::string colour_component(std::uint8_t value) { return pdf_number(value / 255.0); }

// The standard Type 1 font for a face name: "roman" gives Times, "helvetica" or "arial"
// Helvetica, anything else Courier (letter case ignored).
std::string standard_font(const std::string& face, bool bold) {
  const std::string lower = lower_case(face);
  if (lower.find("roman") != std::string::npos) return bold ? "Times-Bold" : "Times-Roman";
  if (lower.find("helvetica") != std::string::npos || lower.find("arial") != std::string::npos) {
    return bold ? "Helvetica-Bold" : "Helvetica";
  }
  return bold ? "Courier-Bold" : "Courier";
}

// The text of the box shown when the opener cannot be started.
std::string opener_error_text(const std::string& path) {
  return "PDF extension not asociated !!!\r\n\r\nFile saved in: \r\n" + path;
}

}  // namespace

PdfChannel::PdfChannel(const Clock& clock, Desktop& desktop, Report& report)
    : clock_(clock), desktop_(desktop), report_(report) {
  page_.width = kA4Width;
  page_.height = kA4Height;
}

PrintOutcome PdfChannel::select_device(const PrintRequest& request) {
  preview_ = request.preview;
  const bool a4 = request.paper == Paper::a4;
  page_.width = a4 ? kA4Width : kLetterWidth;
  page_.height = a4 ? kA4Height : kLetterHeight;
  return {};
}

PrintOutcome PdfChannel::begin_document(const std::string& name) {
  status_ = desktop_.show_status_window();
  path_ = pdf_file_path(name, desktop_.documents_folder());
  file_ = File::create(path_);
  if (!file_.valid()) return PrintOutcome::failed("NO SE PUEDE CREAR EL ARCHIVO " + path_);
  return {};
}

void PdfChannel::begin_page() { page_.content.clear(); }

bool PdfChannel::draw_picture(int top_row, int left_column, int bottom_row, int right_column,
                              const std::string& file) {
  if (!accepted_picture_name(file) || !is_regular_file(file)) return false;
  std::string bytes = read_whole_file(file);
  const auto info = read_jpeg_info(bytes);
  if (!info) return false;  // BMP and TIFF pictures cannot be embedded unchanged

  const BoxMm box = picture_box_mm(top_row, left_column, bottom_row, right_column);
  // Numbered from the pictures held so far, so the first is Im1; the name has to be formed before
  // the push_back below changes the count.
  const std::string resource = "Im" + std::to_string(page_.images.size() + 1);
  page_.images.push_back({resource, std::move(bytes), *info});
  // The matrix stretches the image's unit square to the box and moves its lower-left corner into
  // place. PDF counts y upwards, so that corner is the page height less the box's top and height:
  // on A4, a box ending 25.4 mm from the top sits at 841.68 - 72 = 769.68. The q and Q around it
  // keep the matrix from affecting later drawing.
  page_.content += "q " + pdf_number(mm_to_points(box.width)) + " 0 0 " +
                   pdf_number(mm_to_points(box.height)) + " " + pdf_number(mm_to_points(box.left)) +
                   " " + pdf_number(page_.height - mm_to_points(box.top + box.height)) + " cm /" +
                   resource + " Do Q\r\n";
  return true;
}

void PdfChannel::draw_text(int row, int column, const std::string& text, const TextStyle& style) {
  const std::string font = font_resource(standard_font(style.face, style.bold));
  const double x = mm_to_points(grid_column_mm(column, style.size));
  const double y = page_.height - mm_to_points(grid_row_mm(row));
  // The fill colour is set afresh for each text, so none inherits the colour of the one before.
  page_.content += colour_component(style.colour.red) + " " + colour_component(style.colour.green) +
                   " " + colour_component(style.colour.blue) + " rg\r\n";
  page_.content += "BT /" + font + " " + std::to_string(style.size) + " Tf " + pdf_number(x) + " " +
                   pdf_number(y) + " Td " + pdf_string(text) + " Tj ET\r\n";
}

PrintOutcome PdfChannel::end_document() {
  const bool written = file_.append(pdf_document(page_, clock_.now()));
  // Closed whether or not the write succeeded, and before the opener starts, so that the other
  // program finds a finished file.
  file_.close();
  if (!written) return PrintOutcome::failed("NO SE PUEDE ESCRIBIR EL ARCHIVO " + path_);
  // Without the preview the status window stays until this channel is destroyed or begins another
  // document.
  if (preview_) status_.reset();
  if (preview_ && !desktop_.open_file(path_)) {
    // A person asked to see the file and waits for it: shown even in silent mode.
    report_.stop(opener_error_text(path_), "Error", Shown::always);
  }
  return {};
}

// Gives the page's resource name for a base font and adds the font on first use, so texts in one
// font share an entry: Courier and then Times-Roman get F1 and F2, and a later Courier gets F1
// again. A linear search is enough, as standard_font yields just six names.
std::string PdfChannel::font_resource(const std::string& base_font) {
  for (const PdfFont& font : page_.fonts) {
    if (font.base_font == base_font) return font.resource;
  }
  const std::string resource = "F" + std::to_string(page_.fonts.size() + 1);
  page_.fonts.push_back({resource, base_font});
  return resource;
}

}  // namespace zorpcot
