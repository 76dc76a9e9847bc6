#include "core/amount.h"

#include "core/conversions.h"

namespace zorpcot {

Amount read_amount(std::string_view text) {
  const Number hundredths = multiply(read_number(text), Number::of(std::int64_t{100}));
  if (hundredths.whole) return hundredths.integer;
  return rounded_whole(hundredths.real);
}

std::optional<std::string> amount_text(Amount amount, int width) {
  if (!amount) return std::nullopt;
  std::string text = std::to_string(*amount);
  if (static_cast<int>(text.size()) > width) return std::nullopt;
  return text;
}

}  // namespace zorpcot
