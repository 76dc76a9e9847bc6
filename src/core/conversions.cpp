/*
 * Reads numbers and dates out of text leniently and writes them back in fixed-width form. A Number
 * is an exact 64-bit integer or a double; both become a sign with decimal digits in Rounded before
 * fit aligns them, and zero_padded and document_number build on that result. Unusable input shows
 * up as zeros, asterisks or an empty optional. No state is kept here: time and random draws come
 * from the Clock and Random passed in.
 */
#include "core/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/random.h"
#include "util/ascii.h"

namespace zorpcot {
namespace {

// A whole number as a sign and the decimal digits of its magnitude.
struct Rounded {
  bool negative = false;
  std::string digits;
};

Rounded round_whole(std::int64_t value) {
  Rounded result;
  result.negative = value < 0;
  // Negating in unsigned arithmetic keeps the lowest int64_t defined: its magnitude,
  // 9223372036854775808, has no signed form.
  const auto magnitude = value < 0
                             ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value)
                             : static_cast<std::uint64_t>(value);
  result.digits = std::to_string(magnitude);
  return result;
}

// Rounds a finite double to a whole number on the exact decimal expansion of its value:
// up when the first decimal is 5 or more, or when it is 4 followed by nines up to the
// sixteenth significant digit and then a digit of 2 or more (a half spoilt by the binary image).
Rounded round_real(double value) {
  Rounded result;
  const double magnitude = std::fabs(value);
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  // The fraction from frexp lies in [0.5, 1), or is 0, so scaling by 2^53 gives an exact integer:
  // 2.5 is 0.625 * 2^2, which makes shift 51.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // magnitude = mantissa / 2^shift

  if (shift <= 0) {  // a whole number already, possibly beyond 64 bits: digits are exact
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
    result.digits.assign(buffer, end.ptr);
  } else if (shift > 124) {  // below 2^-71: the first decimal is 0
    result.digits = "0";
  } else {
    // Shifting a 64-bit value by 64 or more is undefined, and the 53-bit mantissa has no whole
    // part there anyway.
    const std::uint64_t whole = shift >= 64 ? 0 : mantissa >> shift;
    const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << shift) - 1;
    unsigned __int128 rest = mantissa & mask;
    int decimals[18] = {};
    // Each multiplication by 10 lifts the next decimal above the low shift bits, where it is read
    // and masked off. With shift at most 124, rest * 10 stays below 2^128.
    for (int i = 1; i <= 17; ++i) {
      rest *= 10;
      decimals[i] = static_cast<int>(rest >> shift);
      rest &= mask;
    }
    const int k = whole == 0 ? 0 : static_cast<int>(std::to_string(whole).size());
    bool up = decimals[1] >= 5;
    // With k whole digits, decimal 16 - k is the sixteenth significant digit. 2.5 - 2^-51 has
    // decimals 4, fourteen nines, then 5, and gives 3; 2.5 - 2^-50 has 1 in that last place and
    // gives 2. Values below 1 get no such lift, and k = 16 would test the 4 itself.
    if (!up && decimals[1] == 4 && k >= 1 && k <= 15) {
      bool nines = true;
      for (int i = 2; i <= 16 - k; ++i) nines = nines && decimals[i] == 9;
      up = nines && decimals[17 - k] >= 2;
    }
    result.digits = std::to_string(up ? whole + 1 : whole);
  }
  // A value such as -0.3 becomes 0 without a sign.
  result.negative = value < 0 && result.digits != "0";
  return result;
}

// The minus sign counts towards the width, so -12 in width 2 becomes two asterisks. Since the text
// is never empty, a width of 0 or less returns before the padding subtraction could wrap.
std::string fit(const Rounded& rounded, int width) {
  const std::string text = (rounded.negative ? "-" : "") + rounded.digits;
  if (static_cast<int>(text.size()) > width) return std::string(width > 0 ? width : 0, '*');
  return std::string(width - text.size(), ' ') + text;
}

// A character that is not a digit still holds its place as 0: "2a" gives 20.
int digits_value(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (is_digit(c) ? c - '0' : 0);
  return value;
}

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Dates read from text are not validated, so a month outside 1 to 12 can arrive and must not
  // index the table.
  if (month < 1 || month > 12) return 31;
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

Number read_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank_char(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string whole_digits;
  std::string decimal_digits;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      (point ? decimal_digits : whole_digits) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (whole_digits.empty() && decimal_digits.empty()) return Number::of(std::int64_t{0});

  // Digits without a point stay exact while they fit; the negative limit is one larger, so
  // -9223372036854775808 is still whole. "5." has a point and becomes a double.
  if (!point) {
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(whole_digits.data(), whole_digits.data() + whole_digits.size(), magnitude);
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (error == std::errc() && magnitude <= limit) {
      return Number::of(negative ? static_cast<std::int64_t>(0 - magnitude)
                                 : static_cast<std::int64_t>(magnitude));
    }
  }
  const std::string decimal = (negative ? "-" : "") + (whole_digits.empty() ? "0" : whole_digits) +
                              "." + (decimal_digits.empty() ? "0" : decimal_digits);
  double value = 0.0;
  const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  // On overflow from_chars leaves value at 0, so infinity is set here, which fixed_width then
  // shows as asterisks.
  if (error == std::errc::result_out_of_range) value = negative ? -HUGE_VAL : HUGE_VAL;
  return Number::of(value);
}

Number multiply(Number a, Number b) {
  if (a.whole && b.whole) {
    std::int64_t product = 0;
    // The builtin returns true on overflow; the product is then taken in doubles, which may lose
    // low digits.
    if (!__builtin_mul_overflow(a.integer, b.integer, &product)) return Number::of(product);
  }
  return Number::of(a.as_double() * b.as_double());
}

std::string fixed_width(Number n, int width) {
  if (n.whole) return fit(round_whole(n.integer), width);
  if (!std::isfinite(n.real)) return std::string(width > 0 ? width : 0, '*');
  return fit(round_real(n.real), width);
}

std::optional<std::int64_t> rounded_whole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const Rounded rounded = round_real(value);
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(
      rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), magnitude);
  // A large double can have up to 309 digits, so the parse may fail; the bound keeps the cast and
  // the negation in range.
  if (error != std::errc() || magnitude > 9223372036854775807ULL) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(magnitude);
  return rounded.negative ? -whole : whole;
}

std::string error_code_text(int code) {
  std::string text = std::to_string(code);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

std::string zero_padded(Number n, int width) {
  std::string field = fixed_width(n, width);
  const std::size_t spaces = field.find_first_not_of(' ');
  if (spaces == std::string::npos || spaces == 0) return field;
  // The sign moves ahead of the zeros: -5 in width 4 goes from two spaces and "-5" to "-005".
  if (field[spaces] == '-') return "-" + std::string(spaces, '0') + field.substr(spaces + 1);
  return std::string(spaces, '0') + field.substr(spaces);
}

std::string trimmed(std::string_view text) { return std::string(trimmed_part(text)); }

// A trailing TAB, CR or LF stays, along with any spaces before it. The result points into the
// caller's bytes, which must outlive it.
std::string_view trimmed_part(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && is_blank_char(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

std::string right_part(std::string_view text, int n) {
  // Tested before the cast, which would turn a negative n into a huge count.
  if (n <= 0) return "";
  const auto count = static_cast<std::size_t>(n);
  return std::string(text.size() <= count ? text : text.substr(text.size() - count));
}

bool is_amount(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank_char(text[begin])) ++begin;
  while (end > begin && is_blank_char(text[end - 1])) --end;
  if (begin == end) return true;
  if (text[begin] == '-' || text[begin] == '+') ++begin;
  bool digits = false;
  bool point = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (is_digit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool is_blank(std::string_view text) {
  for (const char c : text) {
    if (!is_blank_char(c)) return false;
  }
  return true;
}

bool prefix_equal(std::string_view a, std::string_view b) {
  return a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
}

bool exact_equal(std::string_view a, std::string_view b) { return a == b; }

std::string compact_date(const Clock& clock) {
  const LocalTime now = clock.now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.year, now.month, now.day);
  return text;
}

Date read_compact_date(std::string_view text) {
  const auto part = [&](std::size_t from, std::size_t count) {
    // substr throws when it starts past the end, hence the check; a short text such as "202407"
    // gives day 0.
    return from < text.size() ? digits_value(text.substr(from, count)) : 0;
  };
  return Date{part(0, 4), part(4, 2), part(6, 2)};
}

std::string display_date(Date date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  return text;
}

Date next_day(Date date) {
  Date next = date;
  // 31/12/2023 overflows the day, then the month, and ends as 01/01/2024; 28/02/2024 stops at day
  // 29.
  if (++next.day > days_in_month(next.year, next.month)) {
    next.day = 1;
    if (++next.month > 12) {
      next.month = 1;
      ++next.year;
    }
  }
  return next;
}

double seconds_of_day(const Clock& clock) {
  const LocalTime now = clock.now();
  return now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0;
}

std::string document_number(Random& random, const Clock& clock) {
  // The draw has its own statement because the operands of + have no fixed evaluation order. A
  // draw of 7 at 01:01:01.500 gives "007", then 3661.5 rounded to "03662", so "00703662".
  const std::string draw = zero_padded(Number::of(std::int64_t{random.up_to_999()}), 3);
  return draw + zero_padded(Number::of(seconds_of_day(clock)), 5);
}

}  // namespace zorpcot
