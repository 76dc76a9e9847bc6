/*
 * Checks how a field's text becomes a count of hundredths and how that count becomes digits again.
 * read_amount does the first step and gives no value when 64 bits cannot hold the result;
 * amount_text, amount_fits and amount_digits handle the second, within a given width. A fixed
 * table pins the reading rules, and random texts from a fixed seed compare read_amount with the
 * separate route through Number. writable_item_amount is held to stricter rules than read_amount.
 */
#include "core/amount.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/batch.h"
#include "core/conversions.h"

namespace zorpcot {
namespace {

struct AmountCase {
  const char* text;
  Amount hundredths;
};

// Field texts and the amounts they give: rounded halves away from zero on the decimal value
// of the double read, absent beyond 64 bits.
const AmountCase kAmounts[] = {
    {"1234.56", 123456},
    {"12", 1200},
    {"", 0},
    {" \t\r\n", 0},
    {"  7", 700},
    {"+3.1", 310},
    {"0012.50", 1250},
    {".5", 50},
    {"5.", 500},
    {"12,50", 1200},
    {"1.234,56", 123},
    {"12abc", 1200},
    {"1e5", 100},
    {"- 5", 0},
    {"abc", 0},
    {"12.345", 1235},
    {"1.005", 101},
    {"0.285", 29},
    {"8.995", 899},
    {"0.005", 1},
    {"0.004", 0},
    {"-0.004", 0},
    {"-0.005", -1},
    {"-12.345", -1235},
    {"999999999999.99", 99999999999999},
    {"123456789012", 12345678901200},
    {"1.2.3", 120},
    {"99999999999999999999", std::nullopt},
};

TEST(ReadAmount, GivesTheTableOfHundredths) {
  for (const auto& c : kAmounts) {
    EXPECT_EQ(read_amount(c.text), c.hundredths) << "text [" << c.text << "]";
  }
}

TEST(ReadAmount, AgreesWithTheNumberReadingRoundedOnGeneratedTexts) {
  // Digits, points, signs and blanks in short and long texts, plain decimals among them.
  std::mt19937 generator(20230809);
  // Forty of the 44 characters are digits, so long runs of digits are common. With up to 18
  // characters, some texts can pass 92233720368547758, beyond which the hundredths no longer fit
  // 64 bits.
  const std::string alphabet = "0123456789012345678901234567890123456789.-+ ";
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text;
    for (std::size_t length = generator() % 19; length > 0; --length) {
      text += alphabet[generator() % alphabet.size()];
    }
    const Number hundredths = multiply(read_number(text), Number::of(std::int64_t{100}));
    // A whole product is taken as it stands and only a real one is rounded, so large whole numbers
    // lose no digits to a double.
    const Amount expected =
        hundredths.whole ? Amount(hundredths.integer) : rounded_whole(hundredths.real);
    ASSERT_EQ(read_amount(text), expected) << "text [" << text << "]";
  }
}

TEST(ReadAmount, WholeNumbersExactUpTo64Bits) {
  // Times 100 this is 9223372036854775800, 7 below INT64_MAX; one unit more would add 100 and pass
  // it.
  EXPECT_EQ(read_amount("92233720368547758"), INT64_C(9223372036854775800));
  EXPECT_EQ(read_amount("-92233720368547758"), INT64_C(-9223372036854775800));
  EXPECT_EQ(read_amount("92233720368547759"), std::nullopt);
}

TEST(AmountText, DigitsWithinTheWidthElseNothing) {
  EXPECT_EQ(amount_text(read_amount("999999999999.99"), 14), "99999999999999");
  EXPECT_EQ(amount_text(read_amount("999999999999.99"), 13), std::nullopt);
  EXPECT_EQ(amount_text(read_amount("123456789012"), 13), std::nullopt);
  EXPECT_EQ(amount_text(read_amount("99999999999.99"), 13), "9999999999999");
  // The minus sign takes one of the 13 places: 12 digits and the sign fit, 13 digits and the sign
  // do not.
  EXPECT_EQ(amount_text(read_amount("-9999999999.99"), 13), "-999999999999");
  EXPECT_EQ(amount_text(read_amount("-99999999999.99"), 13), std::nullopt);
  EXPECT_EQ(amount_text(read_amount("-0.004"), 1), "0");
  EXPECT_EQ(amount_text(read_amount("99999999999999999999"), 40), std::nullopt);
}

TEST(AmountText, DigitsAreTheNumbersTextAndFitExactlyWhenNoLongerThanTheWidth) {
  std::mt19937_64 generator(20261215);
  std::vector<std::int64_t> values = {0, 9, 10, -1, -9, -10, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // The last power used is 10^17; the step to 10^18 still fits 64 bits and ends the loop.
  for (std::int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
    for (std::int64_t v : {power - 1, power, -power + 1, -power}) values.push_back(v);
  }
  for (int i = 0; i < 2000; ++i) {
    values.push_back(static_cast<std::int64_t>(generator() >> (generator() % 64)));
  }
  for (const std::int64_t value : values) {
    std::array<char, kAmountDigits> buffer;
    ASSERT_EQ(amount_digits(value, buffer), std::to_string(value));
    for (int width = -1; width <= 22; ++width) {
      // The sign of width is tested first, because -1 cast to size_t would be huge and let each
      // value fit.
      ASSERT_EQ(amount_fits(value, width),
                width >= 0 && std::to_string(value).size() <= static_cast<std::size_t>(width))
          << value << " in " << width;
    }
  }
  EXPECT_FALSE(amount_fits(std::nullopt, 30));
}

// Texts that read_amount reads only in part, such as 12abc as 1200, give no value here, yet an
// empty text still counts as 0.
TEST(WritableItemAmount, NumbersWhoseDigitsFitThirteenCharacters) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"12.5", 1250},
      {"-12.345", -1235},
      {" 7 ", 700},
      {"+3.1", 310},
      {"", 0},
      {"99999999999.99", 9999999999999},
      {"-9999999999.99", -999999999999},
      {"999999999999.99", std::nullopt},
      {"-99999999999.99", std::nullopt},
      {"12abc", std::nullopt},
      {"1e5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"-", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, amount] : cases) {
    EXPECT_EQ(writable_item_amount(text), amount) << "text [" << text << "]";
  }
}

}  // namespace
}  // namespace zorpcot
