#include "core/amount.h"

#include "core/conversions.h"

namespace zorpcot {

Amount read_amount(std::string_view text) {
  const Number hundredths = multiply(read_number(text), Number::of(std::int64_t{100}));
  if (hundredths.whole) return hundredths.integer;
  return rounded_whole(hundredths.real);
}

bool amount_fits(Amount amount, int width) {
  if (!amount) return false;
  const bool negative = *amount < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(*amount) : static_cast<std::uint64_t>(*amount);
  int characters = negative ? 2 : 1;
  while ((magnitude /= 10) != 0) ++characters;
  return characters <= width;
}

std::optional<std::string> amount_text(Amount amount, int width) {
  if (!amount_fits(amount, width)) return std::nullopt;
  return std::to_string(*amount);
}

}  // namespace zorpcot
