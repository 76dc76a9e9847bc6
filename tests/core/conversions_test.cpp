/*
 * Pins the conversions between texts, numbers and dates, and the random number generator.
 * read_number yields a Number that is either a 64-bit whole or a double, and fixed_width and
 * zero_padded write such a Number into a field of set width. Most tests run a local table of
 * inputs and expected texts and print the failing row. The date tests use a fake clock, so their
 * results do not depend on the time of the run.
 */
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random_number.h"
#include "support/fakes.h"

namespace zorpcot {
namespace {

struct NumberCase {
  const char* text;
  double number;
};

// Reading skips leading blanks, takes a sign, digits and one point, and stops at the first
// character that does not fit. So 1.234,56 gives 1.234, 1e5 gives 1, and "- 5" gives 0 because the
// blank after the sign ends the number.
const NumberCase kNumbers[] = {
    {"1234.56", 1234.56},
    {"12", 12},
    {"", 0},
    {" \t\r\n", 0},
    {"  7", 7},
    {"+3.1", 3.1},
    {"0012.50", 12.5},
    {".5", 0.5},
    {"5.", 5},
    {"12,50", 12},
    {"1.234,56", 1.234},
    {"12abc", 12},
    {"1e5", 1},
    {"- 5", 0},
    {"abc", 0},
    {"12.345", 12.345},
    {"1.005", 1.005},
    {"0.285", 0.285},
    {"8.995", 8.995},
    {"0.005", 0.005},
    {"0.004", 0.004},
    {"-0.004", -0.004},
    {"-0.005", -0.005},
    {"-12.345", -12.345},
    {"999999999999.99", 999999999999.99},
    {"123456789012", 123456789012},
    {"1.2.3", 1.2},
    {"99999999999999999999", 1e20},
};

TEST(NumberReading, ReadsTheTableOfTexts) {
  for (const auto& c : kNumbers) {
    EXPECT_DOUBLE_EQ(read_number(c.text).as_double(), c.number) << "text [" << c.text << "]";
  }
}

TEST(NumberReading, WholeWithoutPointAndDoubleWithIt) {
  EXPECT_EQ(read_number("12"), Number::of(std::int64_t{12}));
  EXPECT_EQ(read_number("-9223372036854775808"), Number::of(INT64_MIN));
  EXPECT_EQ(read_number("9223372036854775807"), Number::of(INT64_MAX));
  // One above INT64_MAX no longer fits a whole, so the number becomes a double instead of wrapping
  // round.
  EXPECT_FALSE(read_number("9223372036854775808").whole);
  EXPECT_FALSE(read_number("5.").whole);
  EXPECT_EQ(read_number("5.").real, 5.0);
}

// Halves go away from zero, so 2.5 gives 3 and -0.5 gives -1, while -0.4 gives 0 without a minus
// sign. A number too long for the width, an infinity or a NaN fills the whole width with
// asterisks.
TEST(FixedWidthNumber, RoundsAndAligns) {
  struct Case {
    Number n;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {Number::of(std::int64_t{5}), 2, " 5"},
      {Number::of(std::int64_t{99}), 2, "99"},
      {Number::of(std::int64_t{100}), 2, "**"},
      {Number::of(std::int64_t{-5}), 3, " -5"},
      {Number::of(std::int64_t{-10}), 2, "**"},
      {Number::of(std::int64_t{0}), 3, "  0"},
      {Number::of(1234.5), 6, "  1235"},
      {Number::of(-0.4), 2, " 0"},
      {Number::of(-0.5), 2, "-1"},
      {Number::of(2.5), 1, "3"},
      {Number::of(1e300), 5, "*****"},
      {Number::of(1e-300), 3, "  0"},
      {Number::of(INFINITY), 3, "***"},
      {Number::of(NAN), 3, "***"},
      // 0.4999999999999999445 (the double nearest to 0.49999999999999994) has no whole part,
      // so it is not taken for a spoilt half.
      {Number::of(0.49999999999999994), 2, " 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed_width(c.n, c.width), c.text) << c.n.as_double() << " in " << c.width;
  }
}

// The sign comes before the zeros and counts in the width: -5 in 3 is -05. Rounding comes before
// padding, so 86399.6 in 5 gives 86400.
TEST(ZeroPaddedNumber, FillsWithZeros) {
  struct Case {
    Number n;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {Number::of(std::int64_t{7}), 3, "007"},
      {Number::of(std::int64_t{0}), 5, "00000"},
      {Number::of(45123.456), 5, "45123"},
      {Number::of(86399.6), 5, "86400"},
      {Number::of(std::int64_t{1234}), 3, "***"},
      {Number::of(std::int64_t{-5}), 3, "-05"},
      {Number::of(59.5), 5, "00060"},
      {Number::of(std::int64_t{4711}), 11, "00000004711"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zero_padded(c.n, c.width), c.text) << c.n.as_double() << " in " << c.width;
  }
}

// Unlike fixed_width, a code longer than the field is written in full: 123456 takes six
// characters, not asterisks.
TEST(ErrorCodeText, RightAlignedInFiveAndNeverCut) {
  const std::pair<int, const char*> cases[] = {
      {5, "    5"}, {0, "    0"}, {12345, "12345"}, {123456, "123456"}, {-3, "   -3"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(error_code_text(code), text) << code;
}

TEST(TextRules, TrimRightPartBlank) {
  // The two ends differ: tabs and line ends go from the front, but only spaces go from the back,
  // so the tab after abc stays.
  EXPECT_EQ(trimmed("\t \r\nabc \t  "), "abc \t");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(right_part("12345", 6), "12345");
  EXPECT_EQ(right_part("12345", 2), "45");
  EXPECT_EQ(right_part("12345", 0), "");
  EXPECT_EQ(right_part("12345", -1), "");
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\r\n"));
  EXPECT_FALSE(is_blank(" x "));
}

// prefix_equal asks whether the first text begins with the second, so the order of arguments
// matters: 12345 matches 123 but not the reverse, and an empty second text matches anything.
TEST(Equality, PrefixAndExact) {
  struct Case {
    const char* a;
    const char* b;
    bool prefix;
    bool exact;
  };
  const Case cases[] = {
      {"12345", "123", true, false}, {"123", "12345", false, false}, {"x", "", true, false},
      {"", "", true, true},          {"", "x", false, false},        {"123 ", "123", true, false},
      {"123", "123 ", false, false}, {"abc", "abc", true, true},     {"Abc", "abc", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefix_equal(c.a, c.b), c.prefix) << "[" << c.a << "] = [" << c.b << "]";
    EXPECT_EQ(exact_equal(c.a, c.b), c.exact) << "[" << c.a << "] == [" << c.b << "]";
  }
}

TEST(Dates, CompactDisplayNextDayAndSeconds) {
  test::FakeClock clock({2023, 8, 9, 10, 0, 0, 600});
  EXPECT_EQ(compact_date(clock), "20230809");
  // Ten hours are 36000 seconds and the 600 milliseconds add 0.6.
  EXPECT_DOUBLE_EQ(seconds_of_day(clock), 36000.6);
  clock.set({2024, 12, 31, 23, 59, 59, 999});
  EXPECT_DOUBLE_EQ(seconds_of_day(clock), 86399.999);

  EXPECT_EQ(read_compact_date("20230809"), (Date{2023, 8, 9}));
  EXPECT_EQ(display_date({2023, 8, 9}), "09/08/2023");
  struct Case {
    Date from;
    Date to;
  };
  // The century rows keep the leap year rule honest: 2000 has a 29 February, 2100 does not.
  const Case cases[] = {
      {{2024, 2, 28}, {2024, 2, 29}}, {{2023, 2, 28}, {2023, 3, 1}},
      {{2023, 12, 31}, {2024, 1, 1}}, {{2100, 2, 28}, {2100, 3, 1}},
      {{2000, 2, 28}, {2000, 2, 29}}, {{2023, 4, 30}, {2023, 5, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(next_day(c.from), c.to) << display_date(c.from);
}

TEST(RandomNumber, FollowsTheGeneratorAndCoversTheRange) {
  // State 1 -> 48271 -> 48271^2 mod (2^31 - 1) = 182605794.
  MinStdRandom seeded(1);
  // States run from 1 to 2^31 - 2, so taking 1 off before dividing keeps the fraction below 1 and
  // the result at most 999. Here the first draw gives 0 and the second, 182605793 / 2147483646 *
  // 1000 = 85.03, gives 85.
  EXPECT_EQ(seeded.up_to_999(), static_cast<int>((48271.0 - 1) / 2147483646.0 * 1000));
  EXPECT_EQ(seeded.up_to_999(), static_cast<int>((182605794.0 - 1) / 2147483646.0 * 1000));

  MinStdRandom generator(12345);
  bool seen_zero = false;
  bool seen_max = false;
  for (int i = 0; i < 200000; ++i) {
    const int n = generator.up_to_999();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 999);
    seen_zero = seen_zero || n == 0;
    seen_max = seen_max || n == 999;
  }
  EXPECT_TRUE(seen_zero);
  EXPECT_TRUE(seen_max);
  // This bound is larger than the number of generator states, so a single state could not reach
  // each value below it.
  for (int i = 0; i < 1000; ++i) EXPECT_LT(generator.below(100000000000ULL), 100000000000ULL);
}

TEST(RandomNumber, ClockSeedDiffersBetweenGenerators) {
  // Two generators seeded a few milliseconds apart draw different sequences.
  MinStdRandom first;
  // Two draws are joined into one number up to 999999, which makes a chance match between the
  // generators unlikely.
  const int a = first.up_to_999() * 1000 + first.up_to_999();
  struct timespec pause {
    0, 5'000'000
  };
  // The pause must lie between the two constructions, since the seed comes from the clock when a
  // generator is made.
  nanosleep(&pause, nullptr);
  MinStdRandom second;
  const int b = second.up_to_999() * 1000 + second.up_to_999();
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace zorpcot
