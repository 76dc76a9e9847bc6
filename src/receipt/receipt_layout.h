#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/answer_outcome.h"
#include "core/receipt_content.h"
#include "core/recipient.h"
#include "core/run_settings.h"
#include "core/table.h"
#include "platform/clock.h"
#include "receipt/receipt_channel.h"

namespace zorpcot {

// A text of the receipt at a grid position, in its style.
struct TextElement {
  int row = 0;
  int column = 0;
  std::string text;
  TextStyle style;
  bool operator==(const TextElement&) const = default;
};

// The background form picture stretched over a grid box.
struct PictureElement {
  int top_row = 0;
  int left_column = 0;
  int bottom_row = 0;
  int right_column = 0;
  std::string file;  // a name without directory: looked up in the working directory
  bool operator==(const PictureElement&) const = default;
};

// One drawing element of the page; either channel kind renders it.
using ReceiptElement = std::variant<PictureElement, TextElement>;

// The background form picture of a jurisdiction code (letter case counts), "" for none.
std::string background_picture(const std::string& jurisdiction);

// The recipient text for a shipment line: the first recipient whose trimmed unique number
// equals the line's first 16 characters exactly; nullptr when none does.
const std::string* find_recipient(const std::string& line, const Recipients& recipients);

// What the receipt of the run's outcome shows: the settings' mode, jurisdiction and company
// CUIT, the answer's batch values, the first shipment's dates and vehicle, and one line per COT
// the outcome grants with the recipient of the request's shipment of that number.
ReceiptContent receipt_content(const RunSettings& settings, const EditableTable& shipments,
                               const AnswerOutcome& outcome, const Recipients& recipients);

// The COT receipt's elements in drawing order: the picture, the test-mode banner, the
// submission's values and one line per COT.
std::vector<ReceiptElement> receipt_elements(const ReceiptContent& content);

// The same page drawn again at the time now: its elements, then the small mark
// "REIMPRESION dd/mm/yyyy hh:mm" where it covers no other text, so that the copy is never taken
// for the first print.
std::vector<ReceiptElement> reprinted_elements(const ReceiptContent& content, const LocalTime& now);

}  // namespace zorpcot
