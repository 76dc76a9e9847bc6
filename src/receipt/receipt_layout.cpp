#include "receipt/receipt_layout.h"

#include "run/conversions.h"
#include "run/run_settings.h"
#include "run/run_state.h"

namespace zorpcot {
namespace {

constexpr Colour kRed{255, 0, 0};
constexpr int kValueColumn = 19;
constexpr int kTableColumn = 5;
constexpr int kCotColumn = 22;
constexpr int kRecipientColumn = 32;
constexpr int kRuleRow = 40;

// A 10-point bold black text, as every element but the banner.
TextElement text_at(int row, int column, std::string text) {
  return TextElement{row, column, std::move(text), 10, true, Colour{}};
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
void add_values(const RunSettings& settings, const RunState& state,
                std::vector<ReceiptElement>& page) {
  static const Row kNoHeader;
  const Row& header = state.ACABENT.empty() ? kNoHeader : state.ACABENT.front();
  const std::string count =
      fixed_width(Number::of(static_cast<std::int64_t>(state.AREMITOS.size())), 2);
  const std::pair<int, std::string> values[] = {
      {18, "CUIT EMISOR:            " + settings.CCUITEMPRESA},
      {20, "CODIGO AUTORIZACION:    " + state.CNROCOT},
      {22, "FECHA DE CARGA:         " + display(field(header, 1))},
      {24, "PARTIDA:                " + display(field(header, 6))},
      {26, "VALIDEZ:                " + display_next_day(field(header, 6))},
      {28, "OPERACIONES RECIBIDAS:  " + count},
      {30, "OPERACIONES PROCESADAS: " + count},
      {32, "CODIGO DE INTEGRIDAD:   " + state.CCODINTEG},
      {34, "VEHICULO:               " + field(header, 43)},
      {35, "ACOPLADO:               " + field(header, 44)},
  };
  for (const auto& [row, text] : values) page.push_back(text_at(row, kValueColumn, text));
}

// The shipment table: its header, its rule and one line per entry of AREMITOS.
void add_shipments(const RunState& state, std::vector<ReceiptElement>& page) {
  page.push_back(text_at(kRuleRow - 1, kTableColumn,
                         "NUMERO UNICO     COT       DESTINATARIO" + std::string(41, ' ')));
  page.push_back(text_at(kRuleRow, kTableColumn, std::string(82, '-')));
  for (std::size_t j = 0; j < state.AREMITOS.size(); ++j) {
    const int row = kRuleRow + 1 + static_cast<int>(j);
    const std::string& entry = state.AREMITOS[j];
    const std::string cot = j < state.ACOTS.size() ? state.ACOTS[j].substr(0, 9) : "";
    page.push_back(text_at(row, kTableColumn, entry));
    page.push_back(text_at(row, kCotColumn, cot));
    if (const std::string* recipient = find_recipient(entry, state.ACLIENTES)) {
      page.push_back(text_at(row, kRecipientColumn, recipient->substr(0, 55)));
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

const std::string* find_recipient(const std::string& entry,
                                  const std::vector<std::pair<std::string, std::string>>& clients) {
  const std::string unique_number = entry.substr(0, 16);
  for (const auto& [key, recipient] : clients) {
    if (exact_equal(trimmed(key), unique_number)) return &recipient;
  }
  return nullptr;
}

std::vector<ReceiptElement> receipt_elements(const RunSettings& settings, const RunState& state) {
  std::vector<ReceiptElement> page;
  const std::string picture = background_picture(settings.CJURISDICCION);
  if (!picture.empty()) page.push_back(PictureElement{0, 0, 63, 79, picture});
  if (settings.NMODO == 0) {
    page.push_back(TextElement{3, 33, "    *** DOCUMENTO NO VALIDO ***    ", 12, true, kRed});
    page.push_back(TextElement{4, 33, "VERSION \"DEMO\" O SERVIDOR DE PRUEBA", 12, true, kRed});
  }
  add_values(settings, state, page);
  add_shipments(state, page);
  return page;
}

}  // namespace zorpcot
