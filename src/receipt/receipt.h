#pragma once

#include <optional>
#include <string>

#include "core/answer_outcome.h"
#include "core/recipient.h"
#include "core/run_settings.h"
#include "core/table.h"
#include "platform/platform.h"
#include "receipt/receipt_channel.h"

namespace zorpcot {

// Draws the one-page COT receipt of the outcome through the channel the pdf setting chooses
// (PDF file, else printer). A receipt that does not come out for any reason but the person's
// own cancel, and a form picture left out, give a warning and an error-file line; nothing here
// changes the run's result lines.
void print_receipt(const RunSettings& settings, const EditableTable& shipments,
                   const AnswerOutcome& outcome, const Recipients& recipients, Platform& platform);

// What a receipt text may be given besides the position and the text; absent ones take the
// defaults: the page font's face, 10 points, not bold, black.
struct TextOptions {
  std::string font;
  std::optional<int> size;
  std::optional<bool> bold;
  std::optional<Colour> colour;
};

// Draws one text at the grid position with the channel's "draw a text".
void draw_receipt_text(ReceiptChannel& channel, int row, int column, const std::string& text,
                       const TextOptions& options = {});

}  // namespace zorpcot
