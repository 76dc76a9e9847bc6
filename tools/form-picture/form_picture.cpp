// form-picture: draws a plain receipt form (frames, bands and ruled lines, no text) in A4
// proportions and writes it as a JPEG, to serve as a jurisdiction's background form picture.
// Usage: form-picture OUTPUT.jpg [arba|agip|mendoza]   (the agency's ink; arba by default)
//
// The form is laid out in millimetres on the sheet, where the PDF receipt stretches the
// picture: the box from 4.216 mm to 208.011 mm across and from 7.273 mm to 277.269 mm down.
// jpeglib.h needs FILE and size_t declared first.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 827;  // A4 at 100 pixels per inch
constexpr int kHeight = 1169;
constexpr double kBoxLeft = 4.216;
constexpr double kBoxTop = 7.273;
constexpr double kBoxWidth = 203.795;
constexpr double kBoxHeight = 269.996;

struct Rgb {
  unsigned char r, g, b;
};

// The ink of the frames and rules: one per agency, so that each form is told apart at a glance.
struct AgencyInk {
  const char* agency;
  Rgb ink;
};
constexpr AgencyInk kInks[] = {
    {"arba", {40, 62, 96}}, {"agip", {32, 88, 60}}, {"mendoza", {110, 40, 48}}};
constexpr Rgb kBand{232, 238, 246};
constexpr Rgb kGuide{214, 220, 228};

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, Rgb{255, 255, 255}) {}

  // Fills the rectangle given in sheet millimetres.
  void fill(double left, double top, double right, double bottom, Rgb colour) {
    const int x0 = std::clamp(x(left), 0, kWidth), x1 = std::clamp(x(right), 0, kWidth);
    const int y0 = std::clamp(y(top), 0, kHeight), y1 = std::clamp(y(bottom), 0, kHeight);
    for (int row = y0; row < y1; ++row) {
      for (int column = x0; column < x1; ++column) pixels_[row * kWidth + column] = colour;
    }
  }

  // Outlines the rectangle with lines of the given thickness in millimetres.
  void frame(double left, double top, double right, double bottom, double thick, Rgb colour) {
    fill(left, top, right, top + thick, colour);
    fill(left, bottom - thick, right, bottom, colour);
    fill(left, top, left + thick, bottom, colour);
    fill(right - thick, top, right, bottom, colour);
  }

  bool write_jpeg(const char* path) const {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    jpeg_stdio_dest(&compress, out);
    compress.image_width = kWidth;
    compress.image_height = kHeight;
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    jpeg_start_compress(&compress, TRUE);
    std::vector<unsigned char> line(kWidth * 3);
    while (compress.next_scanline < compress.image_height) {
      const Rgb* source = &pixels_[compress.next_scanline * kWidth];
      for (int column = 0; column < kWidth; ++column) {
        line[column * 3] = source[column].r;
        line[column * 3 + 1] = source[column].g;
        line[column * 3 + 2] = source[column].b;
      }
      JSAMPROW row = line.data();
      jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    return std::fclose(out) == 0;
  }

 private:
  static int x(double mm) { return static_cast<int>((mm - kBoxLeft) / kBoxWidth * kWidth + 0.5); }
  static int y(double mm) { return static_cast<int>((mm - kBoxTop) / kBoxHeight * kHeight + 0.5); }
  std::vector<Rgb> pixels_;
};

// The top edge of receipt row r and the left edge of a 10-point column k, in millimetres.
double row_mm(double r) { return 12.0 / 1.65 + r * (10.0 / 2.35); }
double column_mm(double k) { return 2.0 * (12.0 / 3.7) + k * (10.0 / 4.75); }

void draw_form(Canvas& canvas, Rgb ink) {
  // Header: a tinted band with an emblem box on the left and a title box on the right; the
  // test-mode banner (rows 3 and 4) falls inside the title box.
  canvas.fill(9, 10, 203, 40, kBand);
  canvas.fill(9, 40, 203, 40.8, ink);
  canvas.frame(14, 14, 40, 36, 0.6, ink);
  canvas.frame(18, 18, 36, 32, 0.4, ink);
  canvas.frame(84, 13, 198, 28, 0.4, ink);

  // The submission's values, rows 18 to 35, with a guide line under each of them.
  canvas.frame(40, row_mm(16), 198, row_mm(37), 0.5, ink);
  canvas.fill(40, row_mm(16), 44, row_mm(37), kBand);
  for (int r : {18, 20, 22, 24, 26, 28, 30, 32, 34, 35}) {
    canvas.fill(46, row_mm(r) + 1.2, 194, row_mm(r) + 1.45, kGuide);
  }

  // The shipment table: a tinted header row 39, the columns of unique number, COT and
  // recipient.
  const double top = row_mm(37.8);
  const double bottom = 272;
  canvas.frame(column_mm(4), top, 198, bottom, 0.5, ink);
  canvas.fill(column_mm(4) + 0.5, top + 0.5, 197.5, row_mm(39.8), kBand);
  canvas.fill(column_mm(21.4), top, column_mm(21.4) + 0.3, bottom, kGuide);
  canvas.fill(column_mm(31.4), top, column_mm(31.4) + 0.3, bottom, kGuide);

  canvas.frame(9, 10, 203, 274, 0.8, ink);  // the sheet's border, over everything
}

const Rgb* agency_ink(const char* agency) {
  for (const AgencyInk& entry : kInks) {
    if (std::strcmp(entry.agency, agency) == 0) return &entry.ink;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const Rgb* ink = argc == 2 || argc == 3 ? agency_ink(argc == 3 ? argv[2] : "arba") : nullptr;
  if (ink == nullptr) {
    std::fprintf(stderr, "usage: form-picture OUTPUT.jpg [arba|agip|mendoza]\n");
    return 2;
  }
  Canvas canvas;
  draw_form(canvas, *ink);
  if (!canvas.write_jpeg(argv[1])) {
    std::fprintf(stderr, "form-picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
