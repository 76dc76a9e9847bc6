#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorpcot {

class Clock;

// A number read from text: a whole number held exactly in 64 bits, or a double.
struct Number {
  bool whole = true;
  std::int64_t integer = 0;  // valid when whole
  double real = 0.0;         // valid when not whole

  static Number of(std::int64_t value) { return Number{true, value, 0.0}; }
  static Number of(double value) { return Number{false, 0, value}; }
  double as_double() const { return whole ? static_cast<double>(integer) : real; }
  bool operator==(const Number&) const = default;
};

// Number reading: leading blanks, optional sign, digits and one decimal point; the rest is
// ignored; no digits gives 0. Never fails.
Number read_number(std::string_view text);

// The product; whole times whole stays whole while it fits in 64 bits, else double.
Number multiply(Number a, Number b);

// Fixed-width number: n rounded (halves away from zero, on the exact decimal expansion of a
// double) and right-aligned in width characters; width asterisks when it does not fit.
std::string fixed_width(Number n, int width);

// The whole number a double rounds to as the Fixed-width number rounds it; nothing when the
// value is not finite or the whole number does not fit in 64 bits.
std::optional<std::int64_t> rounded_whole(double value);

// An operating system's error code as notices show it: right-aligned in 5 characters, blank-
// filled on the left; a longer code whole.
std::string error_code_text(int code);

// Zero-padded number: the Fixed-width number with leading spaces as "0" ("-" first).
std::string zero_padded(Number n, int width);

// Trimmed text: leading blanks (space, TAB, CR, LF) and trailing spaces removed.
std::string trimmed(std::string_view text);
// The trimmed text as the part of the text it is, copied nowhere (for a secret's bytes).
std::string_view trimmed_part(std::string_view text);

// Right part: the last n characters; all when shorter; "" when n <= 0.
std::string right_part(std::string_view text, int n);

// Whether the text is an amount: blank, or an optional sign followed by digits with at most
// one decimal point and at least one digit, with blanks (space, TAB, CR, LF) around it.
bool is_amount(std::string_view text);

// Blank test: empty or only space, TAB, CR and LF.
bool is_blank(std::string_view text);

// Prefix equality: a begins with b (an empty b equals everything).
bool prefix_equal(std::string_view a, std::string_view b);

// Exact equality: same length and same bytes.
bool exact_equal(std::string_view a, std::string_view b);

// A calendar day.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const Date&) const = default;
};

// Compact date: today as YYYYMMDD, read from the clock at each call.
std::string compact_date(const Clock& clock);

// Compact date reading: YYYYMMDD to a date (characters that are not digits read as 0).
Date read_compact_date(std::string_view text);

// Display date: DD/MM/YYYY.
std::string display_date(Date date);

// Next day: the date plus one day, rolling over month and year ends.
Date next_day(Date date);

// Seconds of the day: local time of day in seconds since midnight, milliseconds as fraction.
double seconds_of_day(const Clock& clock);

class Random;

// A generated document number: a random draw 0 to 999 in three digits followed by the seconds
// of the day in five (rounded); the draw is taken first.
std::string document_number(Random& random, const Clock& clock);

}  // namespace zorpcot
