#include "receipt/pdf_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <tuple>

#include "core/report.h"
#include "core/run_settings.h"
#include "receipt/pdf_reader.h"
#include "receipt/working_directory.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::PdfWord;
using test::poppler;
using test::slurp;
using test::TempDir;

// A point is 1/72 inch and an inch is 25.4 mm, so a millimetre is about 2.835 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kTolerance = 0.1;  // points
// In points. PDF measures y upwards from the bottom of the page, so distances from the top are
// subtracted from this.
constexpr double kA4Height = 841.68;

// The demo's background form picture: a real JPEG of 827 x 1169 pixels, 3 components.
std::string form_picture() {
  return slurp(std::string(ZORPCOT_SOURCE_DIR) + "/examples/COTARBA.JPG");
}

// A desktop that records, for each file it is asked to open, what the file held at that moment.
class RecordingDesktop final : public Desktop {
 public:
  explicit RecordingDesktop(std::string documents) : documents_(std::move(documents)) {}
  std::string documents_folder() const override { return documents_; }
  bool open_file(const std::string& path) override {
    // The content is read now, not after the test, so a file handed over before it was finished
    // would show as different from the final one.
    opened.push_back({path, slurp(path)});
    return opener_works;
  }
  std::vector<std::pair<std::string, std::string>> opened;  // path, content when opened
  bool opener_works = true;

 private:
  std::string documents_;
};

// Owns what the channel is built on. Declaration order matters: the desktop is constructed with
// the folder's path, and the report is built from the notices and settings above it.
class PdfChannelTest : public ::testing::Test {
 protected:
  // Writes one page drawn by the function under the document name; returns the file's path.
  std::string write_page(const std::function<void(ReceiptChannel&)>& draw,
                         const std::string& name = "receipt", PrintRequest request = {}) {
    // A new channel for each page, so nothing carries over between calls within one test apart
    // from the fixture's own objects.
    PdfChannel channel(clock, desktop, report);
    EXPECT_TRUE(channel.select_device(request).done());
    EXPECT_TRUE(channel.begin_document(name).done());
    channel.set_preview_scale(1.2);
    channel.begin_page();
    draw(channel);
    channel.end_page();
    EXPECT_TRUE(channel.end_document().done());
    return pdf_file_path_in_documents(name);
  }
  std::string pdf_file_path_in_documents(const std::string& name) const {
    // A name with a slash is a path of its own, and a bare name goes into the documents folder;
    // ".pdf" is added to both.
    return name.find('/') == std::string::npos ? dir.file(name + ".pdf") : name + ".pdf";
  }

  TempDir dir;
  // The 999 milliseconds would turn 58 seconds into 59 if the time were rounded, and the expected
  // creation date still says 58.
  test::FakeClock clock{{2024, 12, 31, 23, 59, 58, 999}};
  RecordingDesktop desktop{dir.path()};
  test::RecordingNotices notices;
  RunSettings settings;  // a silent run
  Report report{notices, settings};
};

TEST_F(PdfChannelTest, PlacesTextsOnTheGridWithTheirBaselineAtTheRowPosition) {
  // draw_text takes the row, then the column. Rows are equally spaced whatever the text size: from
  // row 3 to row 18 the expected baselines differ by 83.868 - 20.039 = 63.829 mm, about 4.255 mm a
  // row. The column step does grow with the size, so the two x positions do not share one step.
  const std::string pdf = write_page([](ReceiptChannel& channel) {
    channel.draw_text(18, 19, "CUIT", TextStyle{"", 10, true, {}});
    channel.draw_text(3, 33, "BANNER", TextStyle{"", 12, true, {255, 0, 0}});
  });
  const auto words = test::pdf_words(pdf);
  struct Case {
    const char* word;
    double size, x_mm, y_mm;
  };
  for (const Case& c : {Case{"CUIT", 10, 46.486, 83.868}, Case{"BANNER", 12, 89.855, 20.039}}) {
    SCOPED_TRACE(c.word);
    const PdfWord word = test::find_word(words, c.word);
    EXPECT_NEAR(word.x_min, c.x_mm * kPointsPerMm, kTolerance);
    // The glyph box spans the face's ascent above the baseline and its descent below.
    EXPECT_NEAR(word.y_min, c.y_mm * kPointsPerMm - test::kCourierAscent * c.size, kTolerance);
    EXPECT_NEAR(word.y_max, c.y_mm * kPointsPerMm + test::kCourierDescent * c.size, kTolerance);
    // Courier advances 0.6 em a character: the width shows the size in use.
    EXPECT_NEAR(word.x_max - word.x_min, std::string(c.word).size() * 0.6 * c.size, kTolerance);
  }
}

TEST_F(PdfChannelTest, SetsTheFillColourBeforeEachTextAndEscapesStrings) {
  const std::string pdf = write_page([](ReceiptChannel& channel) {
    // Colour components are divided by 255 and written with two decimals, so 128 becomes 0.50. The
    // y of row 1 is counted from the bottom: its baseline lies 32.68 points below the top, and
    // 841.68 - 32.68 = 809.00.
    channel.draw_text(1, 1, "red", TextStyle{"", 12, true, {255, 0, 0}});
    channel.draw_text(2, 1, "a(b)c\\d) (", TextStyle{"", 10, false, {0, 128, 255}});
    channel.draw_text(3, 1, "Producci\xF3n", TextStyle{});
  });
  const std::string bytes = slurp(pdf);
  EXPECT_NE(bytes.find("1.00 0.00 0.00 rg\r\nBT /F1 12 Tf 25.55 809.00 Td (red) Tj ET\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("0.00 0.50 1.00 rg\r\nBT /F2 10 Tf 24.35 796.94 Td (a\\(b\\)c\\\\d\\) \\() "
                       "Tj ET\r\n"),
            std::string::npos);
  // Black has to be written out as well, or this text would keep the blue of the one before it.
  // The font is F2 again, because the face and weight are already in use.
  EXPECT_NE(bytes.find("0.00 0.00 0.00 rg\r\nBT /F2 10 Tf"), std::string::npos);

  // The text read back must lack the backslashes, which shows that they escape characters in the
  // file and are not part of the text. The form feed ends the page.
  const std::string text = poppler("pdftotext", {"-raw", pdf, "-"});
  EXPECT_EQ(text, "red\na(b)c\\d) (\nProducci\xC3\xB3n\n\f");  // WinAnsi 0xF3 is "ó"
}

TEST_F(PdfChannelTest, MapsFaceNamesToTheStandardFonts) {
  const std::string pdf = write_page([](ReceiptChannel& channel) {
    // Ten texts give six fonts, because the empty name shares Courier with "Courier New", and
    // "Arial" shares Helvetica with "HELVETICA". The fonts are expected in order of first use,
    // bold first as drawn.
    const char* faces[] = {"", "Courier New", "Times New Roman", "Arial", "HELVETICA"};
    int row = 1;
    for (const char* face : faces) {
      channel.draw_text(row++, 1, "x", TextStyle{face, 10, true, {}});
      channel.draw_text(row++, 1, "x", TextStyle{face, 10, false, {}});
    }
  });
  // pdffonts: name, type, encoding, embedded, subset, unicode, object number.
  std::istringstream listing(poppler("pdffonts", {pdf}));
  std::string line;
  std::vector<std::string> fonts;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    std::string name, type1, type2, encoding, embedded;
    fields >> name >> type1 >> type2 >> encoding >> embedded;
    // The type "Type 1" is read as two words. Requiring them also drops the heading and the ruler
    // line of the listing.
    if (type1 == "Type" && type2 == "1") fonts.push_back(name + " " + encoding + " " + embedded);
  }
  EXPECT_EQ(fonts, (std::vector<std::string>{"Courier-Bold WinAnsi no", "Courier WinAnsi no",
                                             "Times-Bold WinAnsi no", "Times-Roman WinAnsi no",
                                             "Helvetica-Bold WinAnsi no", "Helvetica WinAnsi no"}));
}

TEST_F(PdfChannelTest, EmbedsTheJpegUnchangedStretchedOverThePictureBox) {
  const std::string picture = dir.write("form.jpg", form_picture());
  bool drawn = false;
  const std::string pdf = write_page(
      [&](ReceiptChannel& channel) { drawn = channel.draw_picture(0, 0, 63, 79, picture); });
  EXPECT_TRUE(drawn);

  // The placement matrix: box left 4.216 mm, top 7.273 mm, width 203.795 mm, height 269.996 mm.
  std::smatch matrix;
  const std::string bytes = slurp(pdf);
  ASSERT_TRUE(std::regex_search(bytes, matrix,
                                std::regex("q (\\S+) 0 0 (\\S+) (\\S+) (\\S+) cm /Im1 Do Q\r\n")));
  // The four captures are width, height, left and bottom of the box, in points.
  EXPECT_NEAR(std::stod(matrix[1]), 203.795 * kPointsPerMm, 0.01);
  EXPECT_NEAR(std::stod(matrix[2]), 269.996 * kPointsPerMm, 0.01);
  EXPECT_NEAR(std::stod(matrix[3]), 4.216 * kPointsPerMm, 0.01);
  // The y is that of the bottom edge: 7.273 + 269.996 = 277.269 mm from the top is 785.96 points,
  // and 841.68 - 785.96 = 55.72.
  EXPECT_NEAR(std::stod(matrix[4]), kA4Height - (7.273 + 269.996) * kPointsPerMm, 0.01);

  // pdfimages -list: page num type width height color comp bpc enc interp object ID x-ppi y-ppi
  std::istringstream listing(poppler("pdfimages", {"-list", pdf}));
  std::string line;
  // Reads three lines and keeps the last: the first two are the heading and its ruler, the third
  // is the picture.
  std::getline(listing, line);
  std::getline(listing, line);
  std::getline(listing, line);
  std::istringstream fields(line);
  std::string page, num, type, width, height, color, comp, bpc, enc, interp, object, id;
  double x_ppi = 0, y_ppi = 0;
  fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
      object >> id >> x_ppi >> y_ppi;
  EXPECT_EQ(type + " " + width + "x" + height + " " + color + " " + comp + " " + bpc + " " + enc,
            "image 827x1169 rgb 3 8 jpeg");
  // The picture fills the box without keeping its proportions, so the two resolutions differ:
  // about 103 pixels per inch across and 110 down. The tolerance of 1 allows for the listing's
  // rounding.
  EXPECT_NEAR(x_ppi, 827 / (203.795 / 25.4), 1);
  EXPECT_NEAR(y_ppi, 1169 / (269.996 / 25.4), 1);

  // With -j a JPEG is written out as it is stored, so equal bytes show that the picture was not
  // encoded again.
  poppler("pdfimages", {"-j", pdf, dir.file("extracted")});
  EXPECT_EQ(slurp(dir.file("extracted-000.jpg")), form_picture());
}

TEST_F(PdfChannelTest, TakesPicturesByNameAndLeavesOutWhatItCannotEmbed) {
  const std::string jpeg = form_picture();
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    bool drawn;
  };
  // Name and content must both fit. The .png case holds a real JPEG and is refused for its name,
  // while text.jpg has a good name and is refused for its content.
  const Case cases[] = {
      {"form.jpg", jpeg, true},
      {"FORM.JPEG", jpeg, true},
      {"form.Jpg", jpeg, true},
      {"form.bmp", "BM\x36\x00\x00\x00 bitmap", false},  // accepted by name, not embeddable
      {"form.tif", "II*\x00 tiff", false},
      {"form.tiff", "MM\x00* tiff", false},
      {"form.png", jpeg, false},  // a name the channel does not take
      {"form.jpg.bak", jpeg, false},
      {"absent.jpg", "", false},
      {"text.jpg", "not a picture", false},
  };
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.content.empty()
                                 ? dir.file(c.name)
                                 : dir.write(std::string("pictures/") + c.name, c.content);
    // Starts as the opposite of what is expected, so the check fails if the drawing function never
    // runs.
    bool drawn = !c.drawn;
    const std::string pdf = write_page(
        [&](ReceiptChannel& channel) {
          drawn = channel.draw_picture(0, 0, 63, 79, path);
          channel.draw_text(40, 5, "still drawn", TextStyle{});
        },
        "out" + std::to_string(++count));
    EXPECT_EQ(drawn, c.drawn);
    const std::string listing = poppler("pdfimages", {"-list", pdf});
    EXPECT_EQ(listing.find(" jpeg ") != std::string::npos, c.drawn) << listing;
    // A picture that is left out must not stop the page: the text drawn after it is there in each
    // case.
    EXPECT_EQ(poppler("pdftotext", {"-raw", pdf, "-"}), "still drawn\n\f");
  }
  EXPECT_TRUE(notices.shown.empty());
}

TEST_F(PdfChannelTest, WritesAOnePagePdf13WithAnEmptyInformationDictionary) {
  for (const auto& [paper, name, size] :
       {std::tuple{Paper::a4, "a4", std::string("595.44 x 841.68 pts (A4)")},
        std::tuple{Paper::printer_own, "letter", std::string("612 x 792 pts (letter)")}}) {
    SCOPED_TRACE(name);
    const std::string pdf =
        write_page([](ReceiptChannel& channel) { channel.draw_text(1, 1, "x", TextStyle{}); }, name,
                   PrintRequest{true, false, paper});
    // With -rawdates the date is printed as stored, without conversion to the local time zone.
    const std::string info = poppler("pdfinfo", {"-rawdates", pdf});
    EXPECT_NE(info.find("Page size:       " + size), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("CreationDate:    D:20241231235958\n"), std::string::npos) << info;
    EXPECT_NE(slurp(pdf).find("<< /Producer () /Title () /Author () /Creator () /Subject () "
                              "/Keywords () /CreationDate (D:20241231235958) >>"),
              std::string::npos);
  }
}

TEST_F(PdfChannelTest, OpensTheFinishedFileOnlyWithThePreviewFlag) {
  struct Case {
    bool preview, opener_works;
    bool opened;
    std::vector<test::ShownNotice> notices;
  };
  const std::string path = dir.file("receipt.pdf");
  const Case cases[] = {
      {false, true, false, {}},
      {false, false, false, {}},
      {true, true, true, {}},
      {true,
       false,
       true,
       {{NoticeKind::stop, "Error",
         "PDF extension not asociated !!!\r\n\r\nFile saved in: \r\n" + path}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preview << c.opener_works);
    // The fixture's objects last through the whole loop, so what the previous case recorded is
    // cleared first.
    desktop.opener_works = c.opener_works;
    desktop.opened.clear();
    notices.shown.clear();
    write_page([](ReceiptChannel& channel) { channel.draw_text(1, 1, "x", TextStyle{}); },
               "receipt", PrintRequest{false, c.preview, Paper::a4});
    // Ends the test when the count is wrong, because the checks below index the first entry.
    ASSERT_EQ(desktop.opened.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(desktop.opened[0].first, path);
      EXPECT_EQ(desktop.opened[0].second, slurp(path));  // complete when handed over
      EXPECT_TRUE(slurp(path).ends_with("%%EOF\r\n"));
    }
    EXPECT_EQ(notices.shown, c.notices);
  }
}

// The channel says why; nothing is written, and with the preview flag nothing is opened.
TEST_F(PdfChannelTest, AFileThatCannotBeCreatedFailsTheDocumentWithItsPath) {
  // A name with a slash is relative to the current directory, so the test moves into the temporary
  // folder to keep "missing/receipt" inside it.
  test::WorkingDirectory here(dir.path());
  dir.mkdir("taken.pdf");  // a directory in the file's place
  // The first path fails because its folder does not exist and stays relative in the message. The
  // second is a bare name, so the message gives its full path in the documents folder.
  const std::pair<const char*, std::string> cases[] = {
      {"missing/receipt", "missing/receipt.pdf"},
      {"taken", dir.file("taken.pdf")},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    PdfChannel channel(clock, desktop, report);
    EXPECT_TRUE(channel.select_device(PrintRequest{false, true, Paper::a4}).done());
    // The failure comes from begin_document, so the caller learns of it before drawing any page.
    EXPECT_EQ(channel.begin_document(name),
              PrintOutcome::failed("NO SE PUEDE CREAR EL ARCHIVO " + path));
  }
  // The missing folder must not have been created along the way.
  EXPECT_FALSE(test::exists(dir.file("missing")));
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(notices.shown.empty());
}

}  // namespace
}  // namespace zorpcot
