#pragma once

#include <optional>
#include <string>

#include "receipt/receipt_channel.h"

namespace zorpcot {

struct RunContext;

// IMPRIMIRCOT: draws the one-page COT receipt through the channel that LPDF chooses (PDF file,
// else printer). A failed device selection releases the channel and skips the receipt without
// any message; nothing here changes the run's result.
void IMPRIMIRCOT(RunContext& run);

// What IMPRIME may be given besides the position and the text; absent ones take the
// defaults: the page font's face, 10 points, not bold, black.
struct TextOptions {
  std::string font;
  std::optional<int> size;
  std::optional<bool> bold;
  std::optional<Colour> colour;
};

// IMPRIME: draws one text at the grid position with the channel's "draw a text".
void IMPRIME(ReceiptChannel& channel, int row, int column, const std::string& text,
             const TextOptions& options = {});

}  // namespace zorpcot
