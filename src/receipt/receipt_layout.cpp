#include "receipt/receipt_layout.h"

#include <utility>

#include "core/conversions.h"
#include "core/shipment_view.h"

namespace zorpcot {
namespace {

constexpr char kPageFontFace[] = "Courier New";
constexpr Colour kRed{255, 0, 0};
constexpr int kValueColumn = 19;
constexpr int kTableColumn = 5;
constexpr int kCotColumn = 22;
constexpr int kRecipientColumn = 32;
constexpr int kRuleRow = 40;
// A shipment line's unique number is drawn at 9 points from column 5 of that size's grid
// (15.96 to 46.44 mm for 16 characters) and a reprocess marker at 10 points on column 20
// (48.59 to 50.70 mm): about 2 mm clear of the number and of the COT on column 22 (52.80 mm),
// where the number at 10 points and its suffix would reach the COT.
constexpr int kUniqueNumberSize = 9;
constexpr int kMarkerColumn = 20;

// Every text of the receipt is in the page font, bold; black unless a colour is given.
TextStyle page_font(int size, Colour colour = {}) { return {kPageFontFace, size, true, colour}; }

// A 10-point black text, as every element but the banner and the unique numbers.
TextElement text_at(int row, int column, std::string text) {
  return TextElement{row, column, std::move(text), page_font(10)};
}

// The text of a shipment line of the receipt: the unique number and "  ", or " R" for a
// reprocessed entry.
std::string shipment_line_text(const GrantedCot& granted) {
  return granted.unique_number + (granted.reprocessed ? " R" : "  ");
}

// The reprint mark: smaller than the page's texts, in the blank band between the form's head
// and its block of values, where no text of the page and no line of the forms lies.
constexpr int kReprintMarkSize = 8;
constexpr int kReprintMarkRow = 12;
constexpr int kReprintMarkColumn = 5;

// Two digits, with a leading zero.
std::string two_digits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// The Display date of a Compact date; an empty value prints as nothing after its label.
std::string display(const std::string& compact) {
  return is_blank(compact) ? "" : display_date(read_compact_date(compact));
}

// The Display date of the day after a Compact date; nothing for an empty value.
std::string display_next_day(const std::string& compact) {
  return is_blank(compact) ? "" : display_date(next_day(read_compact_date(compact)));
}

// The elements of the block of labelled values, rows 18 to 35.
void add_values(const ReceiptContent& content, std::vector<ReceiptElement>& page) {
  const std::string count =
      fixed_width(Number::of(static_cast<std::int64_t>(content.lines.size())), 2);
  const std::pair<int, std::string> values[] = {
      {18, "CUIT EMISOR:            " + content.company_cuit},
      {20, "CODIGO AUTORIZACION:    " + content.batch_cot},
      {22, "FECHA DE CARGA:         " + display(content.load_date)},
      {24, "PARTIDA:                " + display(content.departure_date)},
      {26, "VALIDEZ:                " + display_next_day(content.departure_date)},
      {28, "OPERACIONES RECIBIDAS:  " + count},
      {30, "OPERACIONES PROCESADAS: " + count},
      {32, "CODIGO DE INTEGRIDAD:   " + content.integrity_code},
      {34, "VEHICULO:               " + content.vehicle},
      {35, "ACOPLADO:               " + content.trailer},
  };
  for (const auto& [row, text] : values) page.push_back(text_at(row, kValueColumn, text));
}

// The shipment table: its heading, its rule and one line per granted COT.
void add_shipments(const std::vector<ReceiptLine>& lines, std::vector<ReceiptElement>& page) {
  page.push_back(text_at(kRuleRow - 1, kTableColumn,
                         "NUMERO UNICO     COT       DESTINATARIO" + std::string(41, ' ')));
  page.push_back(text_at(kRuleRow, kTableColumn, std::string(82, '-')));
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const int row = kRuleRow + 1 + static_cast<int>(j);
    page.push_back(
        TextElement{row, kTableColumn, lines[j].unique_number, page_font(kUniqueNumberSize)});
    if (lines[j].reprocessed) page.push_back(text_at(row, kMarkerColumn, "R"));
    page.push_back(text_at(row, kCotColumn, lines[j].cot.substr(0, 9)));
    if (lines[j].recipient) {
      page.push_back(text_at(row, kRecipientColumn, lines[j].recipient->substr(0, 55)));
    }
  }
}

}  // namespace

std::string background_picture(const std::string& jurisdiction) {
  if (jurisdiction == "B" || jurisdiction == "S") return "COTARBA.JPG";
  if (jurisdiction == "C") return "COTAGIP.JPG";
  if (jurisdiction == "M") return "COTMENDOZA.JPG";
  return "";
}

const std::string* find_recipient(const std::string& line, const Recipients& recipients) {
  const std::string unique_number = line.substr(0, 16);
  for (const Recipient& recipient : recipients) {
    if (exact_equal(trimmed(recipient.unique_number), unique_number)) return &recipient.text;
  }
  return nullptr;
}

ReceiptContent receipt_content(const RunSettings& settings, const EditableTable& shipments,
                               const AnswerOutcome& outcome, const Recipients& recipients) {
  static const EditableRow kNoShipment;
  const EditableRow& first = shipments.empty() ? kNoShipment : shipments.front();
  ReceiptContent content{settings.mode,
                         settings.jurisdiction,
                         settings.company_cuit,
                         outcome.cot_number,
                         outcome.integrity_code,
                         field(first, ShipmentField::load_date),
                         field(first, ShipmentField::departure_date),
                         field(first, ShipmentField::vehicle),
                         field(first, ShipmentField::trailer),
                         {}};
  for (const GrantedCot& granted : granted_cots(outcome)) {
    const std::string* recipient = find_recipient(shipment_line_text(granted), recipients);
    content.lines.push_back({granted.unique_number, granted.reprocessed, granted.cot,
                             recipient ? std::optional<std::string>(*recipient) : std::nullopt});
  }
  return content;
}

std::vector<ReceiptElement> receipt_elements(const ReceiptContent& content) {
  std::vector<ReceiptElement> page;
  const std::string picture = background_picture(content.jurisdiction);
  if (!picture.empty()) page.push_back(PictureElement{0, 0, 63, 79, picture});
  if (content.mode == ServiceMode::test) {
    page.push_back(TextElement{3, 33, "    *** DOCUMENTO NO VALIDO ***    ", page_font(12, kRed)});
    page.push_back(
        TextElement{4, 33, "VERSION \"DEMO\" O SERVIDOR DE PRUEBA", page_font(12, kRed)});
  }
  add_values(content, page);
  add_shipments(content.lines, page);
  return page;
}

std::vector<ReceiptElement> reprinted_elements(const ReceiptContent& content,
                                               const LocalTime& now) {
  std::vector<ReceiptElement> page = receipt_elements(content);
  const std::string mark = "REIMPRESION " + display_date(Date{now.year, now.month, now.day}) + " " +
                           two_digits(now.hour) + ":" + two_digits(now.minute);
  page.push_back(
      TextElement{kReprintMarkRow, kReprintMarkColumn, mark, page_font(kReprintMarkSize)});
  return page;
}

}  // namespace zorpcot
