#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/answer_outcome.h"
#include "core/recipient.h"
#include "core/run_settings.h"
#include "core/table.h"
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

// The COT receipt's elements in drawing order: the picture, the test-mode banner, the
// submission's values (dates and vehicle from the first shipment) and one line per COT the
// outcome grants.
std::vector<ReceiptElement> receipt_elements(const RunSettings& settings,
                                             const EditableTable& shipments,
                                             const AnswerOutcome& outcome,
                                             const Recipients& recipients);

}  // namespace zorpcot
