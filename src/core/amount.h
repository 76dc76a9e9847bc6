#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorpcot {

// A money amount in integer hundredths; absent when the value read does not fit in 64 bits.
using Amount = std::optional<std::int64_t>;

// The amount a field's text gives: the Number reading of the text times 100, rounded to a
// whole number as the Fixed-width number rounds (halves away from zero, on the exact decimal
// expansion of a double).
Amount read_amount(std::string_view text);

// The amount of a plain decimal text ("-" first or not, digits with at most one "." among them
// followed by at most two; fewer than 10^15 hundredths), as read_amount gives it; nothing for any
// other text. A plain decimal is always a number.
std::optional<std::int64_t> plain_amount(std::string_view text);

// True when the amount is present and its digits, "-" first when negative, take at most width
// characters.
bool amount_fits(Amount amount, int width);

// Room for the digits of any amount, "-" included.
inline constexpr std::size_t kAmountDigits = 20;

// The amount's digits, "-" first when negative, written into the buffer.
std::string_view amount_digits(std::int64_t amount, std::array<char, kAmountDigits>& buffer);

// The amount's digits, "-" first when negative; nothing when it is absent or needs more than
// width characters.
std::optional<std::string> amount_text(Amount amount, int width);

}  // namespace zorpcot
