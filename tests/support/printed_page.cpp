#include "support/printed_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot::test {
namespace {

const std::map<std::string, std::string> kPath{{"PATH", "/usr/bin:/bin"}};
constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

std::string solid_bmp(int width, int height, unsigned char red, unsigned char green,
                      unsigned char blue) {
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string bmp(static_cast<std::size_t>(size), '\0');
  const auto put = [&](int at, int value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, row * height, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int at = 54 + y * row + x * 3;
      bmp[at] = static_cast<char>(blue);
      bmp[at + 1] = static_cast<char>(green);
      bmp[at + 2] = static_cast<char>(red);
    }
  }
  return bmp;
}

std::vector<PrintedWord> printed_words(const std::string& pdf) {
  const auto listing = run_process("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, "/", kPath);
  std::vector<PrintedWord> words;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    const auto x = line.find("xMin=\"");
    const auto y = line.find("yMin=\"");
    const auto text = line.find("\">");
    if (x == std::string::npos || y == std::string::npos || text == std::string::npos) continue;
    const auto end = line.find("</word>");
    words.push_back({std::stod(line.substr(x + 6)) / kPointsPerMm,
                     std::stod(line.substr(y + 6)) / kPointsPerMm,
                     line.substr(text + 2, end - text - 2)});
  }
  return words;
}

PrintedBox grey_box(const std::string& pdf, const std::string& dir) {
  run_process("/usr/bin/pdftoppm", {"-r", "100", "-singlefile", pdf, dir + "/page"}, dir, kPath);
  const std::string image = slurp(dir + "/page.ppm");
  // "P6\n<width> <height>\n255\n" and RGB bytes.
  std::istringstream header(image);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto* pixel = reinterpret_cast<const unsigned char*>(image.data() + data) +
                          (static_cast<std::size_t>(y) * width + x) * 3;
      if (pixel[0] > 150 && pixel[0] < 190 && pixel[0] == pixel[1] && pixel[1] == pixel[2]) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  const double mm = 25.4 / 100;
  return {left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm};
}

double row_mm(int row) { return 12.0 / 1.65 + row * (10.0 / 2.35); }
double column_mm(int column, int size) { return 2 * (12.0 / 3.7) + column * (size / 4.75); }

std::vector<ReceiptText> receipt_texts(const std::string& out) {
  const std::string line = slurp(out + "zorpcot.csv");
  const std::string answer = slurp(out + "cotrespuesta.xml");
  const std::string unique = line.substr(14, 16);
  const std::string cot = answer.substr(answer.find("<cot>") + 5, 9);
  return {
      {4, 33, 12, "VERSION"},       {18, 19, 10, "CUIT"}, {20, 19, 10, "CODIGO"},
      {39, 5, 10, "NUMERO"},        {41, 5, 10, unique},  {41, 22, 10, cot},
      {41, 32, 10, "DESTINATARIO"},
  };
}

void expect_one_a4_page(const CapturedJob& job, const std::string& name) {
  EXPECT_EQ(job.attributes.at("IPP_JOB_NAME"), name);
  EXPECT_NE(job.attributes.at("IPP_MEDIA_COL").find("x-dimension=21000 y-dimension=29700"),
            std::string::npos)
      << job.attributes.at("IPP_MEDIA_COL");
  const auto info = run_process("/usr/bin/pdfinfo", {job.document}, "/", kPath);
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
}

void expect_picture_over_the_grid(const std::string& pdf, const std::string& dir) {
  const PrintedBox box = grey_box(pdf, dir);
  EXPECT_NEAR(box.left, 6.486, 0.5);
  EXPECT_NEAR(box.top, 7.273, 0.5);
  EXPECT_NEAR(box.width, 199.579, 0.5);
  EXPECT_NEAR(box.height, 268.085, 0.5);
}

}  // namespace zorpcot::test
