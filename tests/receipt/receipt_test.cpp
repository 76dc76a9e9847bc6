#include "receipt/receipt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/report.h"
#include "core/shipment_view.h"
#include "platform/environment.h"
#include "receipt/pdf_reader.h"
#include "receipt/working_directory.h"
#include "support/answer_outcomes.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::GridWord;
using test::poppler;
using test::slurp;

std::string form_picture() {
  return slurp(std::string(ZORPCOT_SOURCE_DIR) + "/examples/COTARBA.JPG");
}

// A run after a successful submission of two shipments, the second reprocessed, in the
// working directory of a temporary folder that holds the background picture.
class ReceiptTest : public ::testing::Test {
 protected:
  ReceiptTest() {
    dir.write("COTARBA.JPG", form_picture());
    settings.mode = ServiceMode::test;
    settings.jurisdiction = "B";
    settings.company_cuit = "20111111112";
    settings.pdf = true;
    settings.preview = false;
    settings.pdf_name = "cot";
    settings.silent = false;
    settings.error_file = dir.file("zorpcoterro.txt");
    EditableRow shipment(kShipmentFields, "");
    set_field(shipment, ShipmentField::load_date, "20230809");
    set_field(shipment, ShipmentField::departure_date, "20230809");
    set_field(shipment, ShipmentField::vehicle, "AB123CD");
    set_field(shipment, ShipmentField::trailer, "AC456EF");
    shipments = {shipment};
    outcome.cot_number = "4007999000123";
    outcome.integrity_code = "F3A9C1";
    outcome.add_shipment(test::accepted_shipment("9100010000012345", "123456789012345"));
    outcome.add_shipment(test::reprocessed_shipment("9100010000012346", "987654321098765"));
    recipients = {{"9100010000012345", "ACME (SUR)   Av. \\ 1"},
                  {"9100010000012346", "OTRO SA   Calle 2"}};
  }

  // Prints through a report of its own, so that each print's error file starts anew.
  ReceiptOutcome print() {
    Report report(notices, settings);
    return print_receipt(
        settings, receipt_elements(receipt_content(settings, shipments, outcome, recipients)),
        platform, report);
  }

  std::string receipt() const { return dir.file("docs/cot.pdf"); }

  // The warnings shown and the error file's lines, both emptied.
  using Said = std::pair<std::vector<test::ShownNotice>, std::string>;
  Said problems() {
    const auto shown = std::move(notices.shown);
    notices.shown.clear();
    const std::string lines = slurp(settings.error_file);
    std::filesystem::remove(settings.error_file);
    return {shown, lines};
  }

  // Every word of the receipt on the grid, in pdftotext's order; the size is told apart by
  // the glyph box's height (ascent + descent = 0.786 em).
  std::vector<GridWord> grid_words() const {
    std::vector<GridWord> words;
    for (const test::PdfWord& word : test::pdf_words(receipt())) {
      const double size = std::round((word.y_max - word.y_min) / 0.786);
      words.push_back(test::grid_word(word, size));
    }
    return words;
  }

  test::TempDir dir;
  test::WorkingDirectory here{dir.path()};
  MapEnvironment environment{{}};
  test::FakeClock clock;
  test::ScriptedRandom random;
  test::RecordingNotices notices;
  test::NoNetwork network;  // the receipt never connects
  test::FakeDesktop desktop{dir.mkdir("docs")};
  Platform platform{environment, clock, random, notices, network, desktop};
  RunSettings settings;
  EditableTable shipments;
  AnswerOutcome outcome;
  Recipients recipients;
};

// The whole page as a reader sees it, word by word on the grid: the unique numbers at 9 points
// on column 5 of their grid, the reprocessed entry's "R" a word of its own on column 20.
// clang-format off
const std::vector<GridWord> kBanner = {
    {3, 37, "***"}, {3, 41, "DOCUMENTO"}, {3, 51, "NO"}, {3, 54, "VALIDO"}, {3, 61, "***"},
    {4, 33, "VERSION"}, {4, 41, "\"DEMO\""}, {4, 48, "O"}, {4, 50, "SERVIDOR"}, {4, 59, "DE"},
    {4, 62, "PRUEBA"},
};
const std::vector<GridWord> kValues = {
    {18, 19, "CUIT"}, {18, 24, "EMISOR:"}, {18, 43, "20111111112"},
    {20, 19, "CODIGO"}, {20, 26, "AUTORIZACION:"}, {20, 43, "4007999000123"},
    {22, 19, "FECHA"}, {22, 25, "DE"}, {22, 28, "CARGA:"}, {22, 43, "09/08/2023"},
    {24, 19, "PARTIDA:"}, {24, 43, "09/08/2023"},
    {26, 19, "VALIDEZ:"}, {26, 43, "10/08/2023"},
    {28, 19, "OPERACIONES"}, {28, 31, "RECIBIDAS:"},
    {30, 19, "OPERACIONES"}, {30, 31, "PROCESADAS:"},
    {32, 19, "CODIGO"}, {32, 26, "DE"}, {32, 29, "INTEGRIDAD:"}, {32, 43, "F3A9C1"},
    {34, 19, "VEHICULO:"}, {34, 43, "AB123CD"},
    {35, 19, "ACOPLADO:"}, {35, 43, "AC456EF"},
    {39, 5, "NUMERO"}, {39, 12, "UNICO"}, {39, 22, "COT"}, {39, 32, "DESTINATARIO"},
    {40, 5, std::string(82, '-')},
};
// The counts and one line per shipment.
const std::vector<GridWord> kShipments = {
    {28, 44, "2"}, {30, 44, "2"},
    {41, 5, "9100010000012345"}, {41, 22, "123456789"},
    {41, 32, "ACME"}, {41, 37, "(SUR)"}, {41, 45, "Av."}, {41, 49, "\\"}, {41, 51, "1"},
    {42, 5, "9100010000012346"}, {42, 20, "R"}, {42, 22, "987654321"},
    {42, 32, "OTRO"}, {42, 37, "SA"}, {42, 42, "Calle"}, {42, 48, "2"},
};
// clang-format on

std::vector<GridWord> sorted(std::vector<GridWord> words) {
  std::sort(words.begin(), words.end(), [](const GridWord& a, const GridWord& b) {
    return std::tie(a.row, a.column, a.text) < std::tie(b.row, b.column, b.text);
  });
  return words;
}

std::vector<GridWord> joined(std::initializer_list<std::vector<GridWord>> parts) {
  std::vector<GridWord> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return sorted(all);
}

// pdfimages -list's lines after its two header lines.
std::size_t image_count(const std::string& pdf) {
  const std::string listing = poppler("pdfimages", {"-list", pdf});
  return std::count(listing.begin(), listing.end(), '\n') - 2;
}

TEST_F(ReceiptTest, WritesTheReceiptPageIntoTheDocumentsFolder) {
  settings.pdf_name = "cot.old";
  EXPECT_EQ(print(), (ReceiptOutcome{ReceiptOutcome::State::pdf, receipt(), "", ""}));
  EXPECT_EQ(sorted(grid_words()), joined({kBanner, kValues, kShipments}));
  EXPECT_EQ(image_count(receipt()), 1u);
  EXPECT_TRUE(notices.shown.empty());
  EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(ReceiptTest, TheRedBannerOnlyInTestMode) {
  for (const ServiceMode mode : {ServiceMode::test, ServiceMode::production}) {
    const bool test_mode = mode == ServiceMode::test;
    SCOPED_TRACE(test_mode ? "test" : "production");
    settings.mode = mode;
    print();
    EXPECT_EQ(sorted(grid_words()),
              test_mode ? joined({kBanner, kValues, kShipments}) : joined({kValues, kShipments}));
    const std::string bytes = slurp(receipt());
    std::size_t red = 0;
    for (std::size_t at = bytes.find("1.00 0.00 0.00 rg"); at != std::string::npos;
         at = bytes.find("1.00 0.00 0.00 rg", at + 1)) {
      ++red;
    }
    EXPECT_EQ(red, test_mode ? 2u : 0u);
  }
}

TEST_F(ReceiptTest, AnEmptyShipmentListCountsZeroAndDrawsNoLines) {
  outcome = test::without_shipments(outcome);
  print();
  EXPECT_EQ(sorted(grid_words()), joined({kBanner, kValues, {{28, 44, "0"}, {30, 44, "0"}}}));
}

// A jurisdiction's picture that is missing or cannot be read is said, and the page comes out
// without it; a jurisdiction without a picture says nothing.
TEST_F(ReceiptTest, ThePictureOfTheJurisdictionFromTheWorkingDirectory) {
  dir.write("COTMENDOZA.JPG", form_picture());
  dir.write("COTAGIP.JPG", "not a picture");
  struct Case {
    const char* jurisdiction;
    std::size_t images;
    std::string missing;  // the picture said to be missing
  };
  const Case cases[] = {{"B", 1, ""}, {"S", 1, ""}, {"M", 1, ""}, {"C", 0, "COTAGIP.JPG"},
                        {"b", 0, ""}, {"X", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jurisdiction);
    settings.jurisdiction = c.jurisdiction;
    EXPECT_EQ(print(), (ReceiptOutcome{ReceiptOutcome::State::pdf, receipt(), "", c.missing}));
    EXPECT_EQ(image_count(receipt()), c.images);
    EXPECT_EQ(sorted(grid_words()), joined({kBanner, kValues, kShipments}));
    const std::string text = "COMPROBANTE SIN FORMULARIO: " + c.missing;
    const Said said = c.missing.empty()
                          ? Said{{}, "<missing>"}
                          : Said{{{NoticeKind::warning, "ZORPCOT 4.0", text}}, text + "\r\n"};
    EXPECT_EQ(problems(), said);
  }
  std::filesystem::remove(dir.file("COTARBA.JPG"));
  settings.jurisdiction = "B";
  settings.silent = true;  // the line all the same
  EXPECT_EQ(print(), (ReceiptOutcome{ReceiptOutcome::State::pdf, receipt(), "", "COTARBA.JPG"}));
  EXPECT_EQ(problems().second, "COMPROBANTE SIN FORMULARIO: COTARBA.JPG\r\n");
  EXPECT_EQ(image_count(receipt()), 0u);
}

// A PDF file that cannot be created: the warning by the silent rule, shown all the same when
// the run asked for the preview, the error line always; the opener is not started.
TEST_F(ReceiptTest, APdfFileThatCannotBeCreatedIsSaid) {
  settings.pdf_name = dir.file("missing-folder/cot");
  const std::string reason = "NO SE PUEDE CREAR EL ARCHIVO " + settings.pdf_name + ".pdf";
  const std::string text = "COMPROBANTE NO IMPRESO: " + reason;
  const test::ShownNotice warning{NoticeKind::warning, "ZORPCOT 4.0", text};
  struct Case {
    bool silent, preview, shown;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.silent << c.preview);
    settings.silent = c.silent;
    settings.preview = c.preview;
    EXPECT_EQ(print(), (ReceiptOutcome{ReceiptOutcome::State::not_printed, "", reason, ""}));
    const auto [shown, lines] = problems();
    EXPECT_EQ(shown,
              c.shown ? std::vector<test::ShownNotice>{warning} : std::vector<test::ShownNotice>{});
    EXPECT_EQ(lines, text + "\r\n");
  }
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing-folder")));
}

TEST_F(ReceiptTest, PreviewOpensTheFileWhateverTheSelectFlag) {
  settings.preview = true;
  for (bool select : {true, false}) {
    SCOPED_TRACE(select);
    settings.choose_printer = select;
    desktop.opened.clear();
    std::filesystem::remove(receipt());
    print();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{receipt()});
    EXPECT_TRUE(slurp(receipt()).starts_with("%PDF-1.3\r\n"));
  }
  EXPECT_TRUE(notices.shown.empty());
}

TEST_F(ReceiptTest, WithoutAPrintingServiceThePrinterKindSaysWhyAndSkipsTheReceipt) {
  settings.pdf = false;
  settings.silent = true;  // shown only with the print dialog, where a person waits
  const std::string reason = "SIN SERVICIO DE IMPRESION (this desktop has no printing service)";
  const std::string text = "COMPROBANTE NO IMPRESO: " + reason;
  for (bool select : {true, false}) {
    settings.choose_printer = select;
    EXPECT_EQ(print(), (ReceiptOutcome{ReceiptOutcome::State::not_printed, "", reason, ""}));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("docs")));
  const Said said{{{NoticeKind::warning, "ZORPCOT 4.0", text}}, text + "\r\n" + text + "\r\n"};
  EXPECT_EQ(problems(), said);
  EXPECT_TRUE(desktop.opened.empty());
}

}  // namespace
}  // namespace zorpcot
