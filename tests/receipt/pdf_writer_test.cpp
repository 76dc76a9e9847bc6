/*
 * Checks the text forms of numbers, strings and dates in a PDF, then builds a one-page document in
 * memory and follows its cross-reference table from startxref to each object. The same bytes then
 * go to a temporary folder, where pdfinfo and pdftotext must read back the date and the text.
 */
#include "receipt/pdf_writer.h"

#include <gtest/gtest.h>

#include <regex>

#include "receipt/pdf_reader.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

TEST(PdfWriter, NumbersAndStrings) {
  EXPECT_EQ(pdf_number(595.44), "595.44");
  EXPECT_EQ(pdf_number(131.7696), "131.77");
  EXPECT_EQ(pdf_number(0), "0.00");
  EXPECT_EQ(pdf_number(128 / 255.0), "0.50");
  EXPECT_EQ(pdf_number(1e6 / 3), "333333.33");  // never exponent notation
  EXPECT_EQ(pdf_string("plain \xF3 text"), "(plain \xF3 text)");
  EXPECT_EQ(pdf_string("(a\\b)"), "(\\(a\\\\b\\))");
  EXPECT_EQ(pdf_string("cr\rlf\n"), "(cr\\rlf\\n)");
  // One-digit parts are padded to two, and the final 999 is dropped without rounding the seconds
  // up from 03.
  EXPECT_EQ(pdf_date({2023, 8, 9, 7, 5, 3, 999}), "D:20230809070503");
}

// Every object the cross-reference table names starts where the table says, and startxref
// gives the table; every line ends in CR LF.
TEST(PdfWriter, CrossReferenceOffsetsAndLineEnds) {
  PdfPage page;
  page.width = 595.44;
  page.height = 841.68;
  page.content = "0.00 0.00 0.00 rg\r\nBT /F1 10 Tf 10.00 20.00 Td (x) Tj ET\r\n";
  page.fonts = {{"F1", "Courier-Bold"}, {"F2", "Courier"}};
  // The picture bytes hold no line feed, because the loop below wants a carriage return before
  // each one in the whole file, picture data included.
  page.images = {{"Im1", "\xFF\xD8 no line ends in here \xFF\xD9", {2, 3, 1, false}}};
  const std::string pdf = pdf_document(page, {2024, 2, 29, 13, 14, 15, 0});

  EXPECT_TRUE(pdf.starts_with("%PDF-1.3\r\n"));
  for (std::size_t at = pdf.find('\n'); at != std::string::npos; at = pdf.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(pdf[at - 1], '\r') << "at " << at;
  }

  std::smatch start;
  ASSERT_TRUE(std::regex_search(pdf, start, std::regex("startxref\r\n(\\d+)\r\n%%EOF\r\n$")));
  const std::size_t xref = std::stoul(start[1]);
  ASSERT_EQ(pdf.compare(xref, 6, "xref\r\n"), 0);
  std::smatch header;
  const std::string table = pdf.substr(xref);
  ASSERT_TRUE(std::regex_search(table, header, std::regex("^xref\r\n0 (\\d+)\r\n")));
  const int count = std::stoi(header[1]);
  EXPECT_EQ(count, 9);  // the free entry; 2 fonts, image, content, page, pages, catalog, info
  // An entry takes exactly 20 bytes: 10 offset digits, a blank, 5 digits, a blank, a letter and CR
  // LF. The walk can therefore step by 20 from the end of the header.
  std::size_t entry = header[0].length();
  EXPECT_EQ(table.substr(entry, 20), "0000000000 65535 f\r\n");
  for (int number = 1; number < count; ++number) {
    entry += 20;
    const std::string line = table.substr(entry, 20);
    ASSERT_TRUE(line.ends_with(" 00000 n\r\n")) << line;
    const std::size_t offset = std::stoul(line.substr(0, 10));
    const std::string object = std::to_string(number) + " 0 obj\r\n";
    EXPECT_EQ(pdf.substr(offset, object.size()), object);
  }
  EXPECT_NE(pdf.find("<< /Size 9 /Root "), std::string::npos);

  test::TempDir dir;
  const std::string path = dir.write("page.pdf", pdf);
  const std::string info = test::poppler("pdfinfo", {"-rawdates", path});
  EXPECT_NE(info.find("CreationDate:    D:20240229131415\n"), std::string::npos) << info;
  // pdftotext ends each page with a form feed, hence the \f after the only word.
  EXPECT_EQ(test::poppler("pdftotext", {"-raw", path, "-"}), "x\n\f");
}

}  // namespace
}  // namespace zorpcot
