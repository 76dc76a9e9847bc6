#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "receipt/receipt_channel.h"

namespace zorpcot {

struct RunSettings;
struct RunState;

// A text of the receipt at a grid position.
struct TextElement {
  int row = 0;
  int column = 0;
  std::string text;
  int size = 10;
  bool bold = true;
  Colour colour;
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

// The recipient text for an entry of AREMITOS: the first pair of ACLIENTES whose trimmed key
// equals the entry's first 16 characters exactly; nullptr when none does.
const std::string* find_recipient(const std::string& entry,
                                  const std::vector<std::pair<std::string, std::string>>& clients);

// The COT receipt's elements in drawing order: the picture, the test-mode banner, the
// submission's values and one line per entry of AREMITOS.
std::vector<ReceiptElement> receipt_elements(const RunSettings& settings, const RunState& state);

}  // namespace zorpcot
