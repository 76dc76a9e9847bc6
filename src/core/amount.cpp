#include "core/amount.h"

#include <charconv>

#include "core/conversions.h"
#include "util/ascii.h"

namespace zorpcot {
namespace {

constexpr int kPlainDigits = 15;
constexpr std::int64_t kPlainLimit = 1'000'000'000'000'000;  // 10^15, below 2^50

}  // namespace

// Counted directly: the Number reading of such a text times 100 lies within a quarter of this
// whole number, so rounding it gives the same.
std::optional<std::int64_t> plain_amount(std::string_view text) {
  const bool negative = text.starts_with('-');
  std::int64_t value = 0;
  int digits = 0;
  int decimals = -1;  // none before the point
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      if (++digits > kPlainDigits || decimals == 2) return std::nullopt;
      value = value * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) value *= 10;
  if (value >= kPlainLimit) return std::nullopt;
  return negative ? -value : value;
}

Amount read_amount(std::string_view text) {
  if (const std::optional<std::int64_t> plain = plain_amount(text)) return plain;
  const Number hundredths = multiply(read_number(text), Number::of(std::int64_t{100}));
  if (hundredths.whole) return hundredths.integer;
  return rounded_whole(hundredths.real);
}

bool amount_fits(Amount amount, int width) {
  if (!amount) return false;
  const bool negative = *amount < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(*amount) : static_cast<std::uint64_t>(*amount);
  // The digits fit in width characters, less one for "-", when the magnitude is below
  // 10^digits; every magnitude fits in 20 digits.
  const int digits = width - (negative ? 1 : 0);
  if (digits < 1) return false;
  if (digits >= 20) return true;
  std::uint64_t limit = 1;
  for (int d = 0; d < digits; ++d) limit *= 10;
  return magnitude < limit;
}

std::string_view amount_digits(std::int64_t amount, std::array<char, kAmountDigits>& buffer) {
  const std::to_chars_result written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount);
  return std::string_view(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
}

std::optional<std::string> amount_text(Amount amount, int width) {
  if (!amount_fits(amount, width)) return std::nullopt;
  std::array<char, kAmountDigits> buffer;
  return std::string(amount_digits(*amount, buffer));
}

}  // namespace zorpcot
