/*
 * Checks the receipt as a list of placed elements, with no PDF or printer involved. The fixture
 * holds the settings, shipments, answer and recipients; a test changes some of them and calls
 * page(), which builds the content, lays it out and turns each element into one line of text. The
 * result is compared with a reference page, and the pages expected for other modes and
 * jurisdictions are made from it by removing or replacing lines. Recipient lookup is tested by
 * itself, and the reprint test also compares the elements' boxes in millimetres.
 */
#include "receipt/receipt_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/run_settings.h"
#include "core/shipment_view.h"
#include "receipt/receipt_grid.h"
#include "support/answer_outcomes.h"

namespace zorpcot {
namespace {

// One line per element: "picture top left bottom right file" or
// "row column size [bold] r,g,b |text|".
std::vector<std::string> describe(const std::vector<ReceiptElement>& elements) {
  std::vector<std::string> lines;
  for (const ReceiptElement& element : elements) {
    std::ostringstream line;
    if (const auto* picture = std::get_if<PictureElement>(&element)) {
      line << "picture " << picture->top_row << " " << picture->left_column << " "
           << picture->bottom_row << " " << picture->right_column << " " << picture->file;
    } else {
      const auto& text = std::get<TextElement>(element);
      const TextStyle& style = text.style;
      line << text.row << " " << text.column << " " << style.size << (style.bold ? " bold " : " ")
           << int{style.colour.red} << "," << int{style.colour.green} << ","
           << int{style.colour.blue} << " |" << text.text << "|";
    }
    lines.push_back(line.str());
  }
  return lines;
}

// A shipment row with the dates, vehicle and trailer.
EditableRow shipment(const std::string& loaded, const std::string& departure) {
  EditableRow row(kShipmentFields, "x");
  set_field(row, ShipmentField::load_date, loaded);
  set_field(row, ShipmentField::departure_date, departure);
  set_field(row, ShipmentField::vehicle, "AB123CD");
  set_field(row, ShipmentField::trailer, "AC456EF");
  return row;
}

class ReceiptLayoutTest : public ::testing::Test {
 protected:
  ReceiptLayoutTest() {
    settings.mode = ServiceMode::test;
    settings.jurisdiction = "B";
    settings.company_cuit = "20111111112";
    outcome.cot_number = "1234567890123456789";
    outcome.integrity_code = "A1B2C3D4";
    // The two rows have different dates so that a page reading the wrong row fails: the first
    // row's are expected. Its departure on 31/12/2024 also makes VALIDEZ, the day after, cross
    // into 01/01/2025.
    shipments = {shipment("20241230", "20241231"), shipment("20000101", "20000101")};
    outcome.add_shipment(test::accepted_shipment("9100010000012345", "123456789012345"));
    outcome.add_shipment(test::reprocessed_shipment("9100010000012346", "4321"));
    recipients = {
        {"9100010000012345", "RECIPIENT ONE   Street 1"},
        {"9100010000012346", std::string(50, 'L') + "1234567890"},  // 60 characters
    };
  }
  // Built anew from the members at each call, so a test must make its changes before it calls
  // page() or content().
  ReceiptContent content() const {
    return receipt_content(settings, shipments, outcome, recipients);
  }
  std::vector<std::string> page() const { return describe(receipt_elements(content())); }

  RunSettings settings;
  EditableTable shipments;
  AnswerOutcome outcome;
  Recipients recipients;
};

// Order matters as much as text, since tests reach lines by index: 0 is the picture, 1 and 2 the
// banner, 8 and 9 the counts, 14 the rule, and shipments start at 15. The values show the cuts:
// COT 123456789012345 keeps its first nine characters, 4321 stays whole, and the 60-character
// recipient keeps 55. Only the unique numbers are set at 9 points.
const std::vector<std::string> kTestModeReceipt = {
    "picture 0 0 63 79 COTARBA.JPG",
    "3 33 12 bold 255,0,0 |    *** DOCUMENTO NO VALIDO ***    |",
    "4 33 12 bold 255,0,0 |VERSION \"DEMO\" O SERVIDOR DE PRUEBA|",
    "18 19 10 bold 0,0,0 |CUIT EMISOR:            20111111112|",
    "20 19 10 bold 0,0,0 |CODIGO AUTORIZACION:    1234567890123456789|",
    "22 19 10 bold 0,0,0 |FECHA DE CARGA:         30/12/2024|",
    "24 19 10 bold 0,0,0 |PARTIDA:                31/12/2024|",
    "26 19 10 bold 0,0,0 |VALIDEZ:                01/01/2025|",
    "28 19 10 bold 0,0,0 |OPERACIONES RECIBIDAS:   2|",
    "30 19 10 bold 0,0,0 |OPERACIONES PROCESADAS:  2|",
    "32 19 10 bold 0,0,0 |CODIGO DE INTEGRIDAD:   A1B2C3D4|",
    "34 19 10 bold 0,0,0 |VEHICULO:               AB123CD|",
    "35 19 10 bold 0,0,0 |ACOPLADO:               AC456EF|",
    "39 5 10 bold 0,0,0 |NUMERO UNICO     COT       DESTINATARIO                                   "
    "      |",
    "40 5 10 bold 0,0,0 |" + std::string(82, '-') + "|",
    "41 5 9 bold 0,0,0 |9100010000012345|",
    "41 22 10 bold 0,0,0 |123456789|",
    "41 32 10 bold 0,0,0 |RECIPIENT ONE   Street 1|",
    "42 5 9 bold 0,0,0 |9100010000012346|",
    "42 20 10 bold 0,0,0 |R|",
    "42 22 10 bold 0,0,0 |4321|",
    "42 32 10 bold 0,0,0 |" + std::string(50, 'L') + "12345|",
};

TEST_F(ReceiptLayoutTest, TestModePageWithTwoShipmentsTheSecondReprocessed) {
  EXPECT_EQ(page(), kTestModeReceipt);
  // Every text is in the page font: the printers resolve the face by this name.
  for (const ReceiptElement& element : receipt_elements(content())) {
    if (const auto* text = std::get_if<TextElement>(&element)) {
      EXPECT_EQ(text->style.face, "Courier New") << text->text;
    }
  }
}

TEST_F(ReceiptLayoutTest, ProductionModeLeavesOutOnlyTheBanner) {
  settings.mode = ServiceMode::production;
  std::vector<std::string> expected = kTestModeReceipt;
  expected.erase(expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(page(), expected);
}

TEST_F(ReceiptLayoutTest, EmptyValuesPrintAsNothingAfterTheirLabels) {
  for (const bool without_shipment : {false, true}) {
    SCOPED_TRACE(without_shipment ? "no shipment" : "blank dates");
    shipments = {shipment("", " ")};
    // The second pass has no row at all and must print the same empty values as a row with blank
    // dates, so the layout may not count on a first shipment being there.
    if (without_shipment) shipments.clear();
    outcome.cot_number.clear();
    const auto lines = page();
    for (const char* expected : {"20 19 10 bold 0,0,0 |CODIGO AUTORIZACION:    |",
                                 "22 19 10 bold 0,0,0 |FECHA DE CARGA:         |",
                                 "24 19 10 bold 0,0,0 |PARTIDA:                |",
                                 "26 19 10 bold 0,0,0 |VALIDEZ:                |"}) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
  }
}

TEST_F(ReceiptLayoutTest, PictureByJurisdictionCodeInExactCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"B", "COTARBA.JPG"},
      {"S", "COTARBA.JPG"},
      {"C", "COTAGIP.JPG"},
      {"M", "COTMENDOZA.JPG"},
      {"b", ""},
      {"m", ""},
      {"X", ""},
      {"BB", ""},
      {"", ""},
  };
  for (const auto& [code, picture] : cases) {
    SCOPED_TRACE(code);
    settings.jurisdiction = code;
    EXPECT_EQ(background_picture(code), picture);
    std::vector<std::string> expected = kTestModeReceipt;
    if (*picture == '\0') {
      // Without a picture the element is left out altogether, not written with an empty file name,
      // so the page then begins with the banner.
      expected.erase(expected.begin());
    } else {
      expected[0] = std::string("picture 0 0 63 79 ") + picture;
    }
    EXPECT_EQ(page(), expected);
  }
}

TEST_F(ReceiptLayoutTest, EmptyShipmentListShowsZeroCountsAndNoLines) {
  outcome = test::without_shipments(outcome);
  const auto lines = page();
  // The 15 lines are the picture, two banner lines, ten labelled values, the column heading and
  // the rule.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[8], "28 19 10 bold 0,0,0 |OPERACIONES RECIBIDAS:   0|");
  EXPECT_EQ(lines[9], "30 19 10 bold 0,0,0 |OPERACIONES PROCESADAS:  0|");
  EXPECT_EQ(lines[14], kTestModeReceipt[14]);  // the rule is the last element
}

TEST_F(ReceiptLayoutTest, CountOfAHundredDoesNotFit) {
  outcome = test::without_shipments(outcome);
  for (int i = 0; i < 100; ++i) {
    outcome.add_shipment(test::accepted_shipment("9100010000012345", "1"));
  }
  const auto lines = page();
  // The count is right-aligned in two places, as in "   2" on the reference page; 100 needs three,
  // so asterisks fill the field instead of a cut number that would read as a wrong count.
  EXPECT_EQ(lines[8], "28 19 10 bold 0,0,0 |OPERACIONES RECIBIDAS:  **|");
  // The hundred shipments take rows 41 to 140, one row each, and the rows go on past the picture's
  // bottom row 63 without starting a new page.
  EXPECT_EQ(lines.back(), "140 32 10 bold 0,0,0 |RECIPIENT ONE   Street 1|");  // one page
}

TEST(RecipientLookup, SixteenCharactersAgainstTrimmedKeysByExactEquality) {
  struct Case {
    const char* what;
    std::string line;
    Recipients recipients;
    const char* recipient;  // nullptr: none found
  };
  const Case cases[] = {
      {"sixteen characters, new", "9100010000012345  ", {{"9100010000012345", "A"}}, "A"},
      {"sixteen characters, reprocessed", "9100010000012345 R", {{"9100010000012345", "A"}}, "A"},
      {"blanks around the key", "9100010000012345  ", {{" \t\r\n9100010000012345   ", "A"}}, "A"},
      {"a trailing tab stays", "9100010000012345  ", {{"9100010000012345\t", "A"}}, nullptr},
      {"fifteen characters never match", "910001000001234  ", {{"910001000001234", "A"}}, nullptr},
      {"nor with the blank in the key", "910001000001234  ", {{"910001000001234 ", "A"}}, nullptr},
      {"seventeen-character key", "9100010000012345  ", {{"91000100000123456", "A"}}, nullptr},
      {"letter case counts", "R100010000012345  ", {{"r100010000012345", "A"}}, nullptr},
      {"the first pair wins",
       "9100010000012345  ",
       {{"9100010000012344", "X"}, {"9100010000012345", "A"}, {"9100010000012345", "B"}},
       "A"},
      {"no recipients", "9100010000012345  ", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first sixteen characters of the line are compared with each key after trimming. Trimming
    // takes blanks, tabs and line ends from the front of a key but only blanks from its end. A
    // fifteen-character number therefore never matches: the line's sixteenth character is a blank,
    // which the trimmed key no longer has.
    const std::string* found = find_recipient(c.line, c.recipients);
    if (c.recipient == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, c.recipient);
    }
  }
}

TEST_F(ReceiptLayoutTest, ALineWithoutRecipientLeavesItsRecipientColumnEmpty) {
  outcome = test::without_shipments(outcome);
  outcome.add_shipment(test::accepted_shipment("910001000001234", "77"));  // fifteen characters
  recipients = {{"910001000001234", "NEVER SHOWN"}};
  const auto lines = page();
  // Fifteen fixed lines plus the unique number and the COT: a missing recipient adds no element,
  // not even one with empty text.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[15], "41 5 9 bold 0,0,0 |910001000001234|");
  EXPECT_EQ(lines[16], "41 22 10 bold 0,0,0 |77|");
}

// A text element's box on the sheet, in mm: from its column to the end of its last character
// (the page font's characters are 0.6 em wide), from its ascent above the baseline to its
// descent below it (0.8 and 0.25 em, with room to spare for the bold face).
struct TextBox {
  double left, top, right, bottom;
  bool overlaps(const TextBox& other) const {
    // The comparisons are strict, so boxes that merely touch along an edge do not overlap.
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Worked out from the grid position and the text size, one point being 25.4 / 72 mm. For the
// 28-character reprint mark at 8 points an em is about 2.82 mm, so the box is 0.6 x 2.82 x 28,
// about 47.4 mm wide. The width uses size(), which counts bytes, and so holds for text with one
// byte per character.
TextBox box_of(const TextElement& text) {
  constexpr double kMmPerPoint = 25.4 / 72;
  const double em = text.style.size * kMmPerPoint;
  const double left = grid_column_mm(text.column, text.style.size);
  const double baseline = grid_row_mm(text.row);
  return {left, baseline - 0.8 * em, left + 0.6 * em * static_cast<double>(text.text.size()),
          baseline + 0.25 * em};
}

// The reprinted page is the page, then the mark with the reprint's day and time (two digits
// each), which overlaps no other text of the page in either mode, and lies on the sheet.
TEST_F(ReceiptLayoutTest, TheReprintedPageIsThePageAndItsMarkOverlapsNothing) {
  for (const ServiceMode mode : {ServiceMode::test, ServiceMode::production}) {
    SCOPED_TRACE(mode == ServiceMode::test ? "test" : "production");
    settings.mode = mode;
    const std::vector<ReceiptElement> first = receipt_elements(content());
    // The 59 and 999 after the minute must not round the printed time up: the mark reads 07:05.
    const std::vector<ReceiptElement> again =
        reprinted_elements(content(), LocalTime{2024, 1, 2, 7, 5, 59, 999, -180});

    // This has to stop the test on failure, because the lines below take the last element of the
    // list and the range before it.
    ASSERT_EQ(again.size(), first.size() + 1);
    EXPECT_EQ(std::vector<ReceiptElement>(again.begin(), again.end() - 1), first);
    EXPECT_EQ(describe({again.back()}),
              std::vector<std::string>{"12 5 8 bold 0,0,0 |REIMPRESION 02/01/2024 07:05|"});
    const TextBox mark = box_of(std::get<TextElement>(again.back()));
    EXPECT_GT(mark.left, 0);
    // The sheet's right edge, 210 mm across.
    EXPECT_LT(mark.right, 210);
    for (const ReceiptElement& element : first) {
      // The picture is passed over: it spans rows 0 to 63, and the mark on row 12 is meant to lie
      // within them. Only other text can clash with the mark.
      if (const auto* text = std::get_if<TextElement>(&element)) {
        EXPECT_FALSE(mark.overlaps(box_of(*text))) << text->text;
      }
    }
  }
}

}  // namespace
}  // namespace zorpcot
