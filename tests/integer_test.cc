// SPDX-License-Identifier: MIT
#include "eval/integer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>

namespace {

// The value as decimal text: its sign and significant digits, "0" for zero.
std::string text_of(const integer_value& value) {
  // A zero with its sign still set prints as its own text, so a parser that keeps the sign of "-0"
  // fails the comparison against "0" instead of passing unnoticed.
  if (value.digit_count == 0) return value.negative ? "-0 (a negative zero)" : "0";
  // The digits are read by count, not up to a NUL, so this works whether or not the parser ends
  // them with one.
  return (value.negative ? "-" : "") + std::string(value.digits, value.digit_count);
}

// One row of the parse table: the input text, whether parse_integer should accept it, and the
// value text_of should then show.
struct integer_case {
  std::string text;
  bool is_integer;
  // For a rejected text this is "0": the parser must still leave a zero value behind, not the
  // stale one the test plants.
  std::string value;
};

// Far wider than any built-in integer type, so only digit-by-digit handling gets these rows right.
const std::string ten_thousand_nines(10000, '9');

// Accepted rows show that blanks and tabs may surround the number but other whitespace may not.
// They also show that a single sign is allowed and that leading zeros drop away.
const integer_case integer_cases[] = {
    // Plain forms, signs, leading zeros, blanks around.
    {"0", true, "0"},
    {"5", true, "5"},
    {"+5", true, "5"},
    {"-5", true, "-5"},
    {"-0", true, "0"},
    {"+0", true, "0"},
    {"-000", true, "0"},
    {"007", true, "7"},
    {"-007", true, "-7"},
    {" \t-12\t ", true, "-12"},
    {"  42", true, "42"},
    {"42\t", true, "42"},
    {"10", true, "10"},
    {"-100", true, "-100"},
    // Exact at any length: nothing wraps at 32 or 64 bits.
    {"2147483647", true, "2147483647"},
    {"2147483648", true, "2147483648"},
    {"-2147483648", true, "-2147483648"},
    {"-2147483649", true, "-2147483649"},
    {"4294967295", true, "4294967295"},
    {"4294967296", true, "4294967296"},
    {"-4294967296", true, "-4294967296"},
    {"9223372036854775808", true, "9223372036854775808"},
    {"18446744073709551616", true, "18446744073709551616"},
    {"99999999999999999999", true, "99999999999999999999"},
    {"00000000000000000000000000001", true, "1"},
    {" -000123456789012345678901234567890\t", true, "-123456789012345678901234567890"},
    {ten_thousand_nines, true, ten_thousand_nines},
    {"-" + ten_thousand_nines, true, "-" + ten_thousand_nines},
    // Not integers.
    {"", false, "0"},
    {" ", false, "0"},
    {" \t ", false, "0"},
    {"+", false, "0"},
    {"-", false, "0"},
    {"+ 1", false, "0"},
    {"- 1", false, "0"},
    {"--1", false, "0"},
    {"+-1", false, "0"},
    {"1-", false, "0"},
    {"1+", false, "0"},
    {"1 2", false, "0"},
    {"0x1A", false, "0"},
    {"1a", false, "0"},
    {"a1", false, "0"},
    {"1.0", false, "0"},
    {"\n1", false, "0"},
    {"1\n", false, "0"},
    {"\r1", false, "0"},
    {"\v1", false, "0"},
    {"\f1", false, "0"},
    {"1\v", false, "0"},
    {"\xd9\xa1", false, "0"},  // a non-ASCII digit
    {ten_thousand_nines + "x", false, "0"},
};

// Each row parses into a value already holding a negative 123. A parser that returns early on bad
// text without clearing the value, or that never resets the sign, shows up here.
TEST(ParseInteger, Table) {
  for (const integer_case& c : integer_cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    integer_value value;
    value.negative = true;  // what a previous value may have left
    value.digit_count = 3;
    value.digits = "123";
    // parse_integer returns 1 for an integer and 0 otherwise.
    EXPECT_EQ(parse_integer(c.text.c_str(), &value), c.is_integer ? 1 : 0);
    EXPECT_EQ(text_of(value), c.value);  // 0 when the text is no integer
  }
}

// length_integer turns a byte count into the same decimal value parse_integer builds. The size_t
// maximum row checks the widest count, which std::to_string renders for comparison.
TEST(LengthInteger, Table) {
  const struct {
    std::size_t length;
    std::string value;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {9, "9"},
      {10, "10"},
      {4294967296u, "4294967296"},
      {static_cast<std::size_t>(-1), std::to_string(static_cast<std::size_t>(-1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    integer_value value;
    length_integer(c.length, &value);
    EXPECT_EQ(text_of(value), c.value);
    // The digits are read one past their count here, so that slot must exist and hold a NUL even
    // for the zero length.
    EXPECT_EQ(value.digits[value.digit_count], '\0');  // "=" compares it as a word
  }
}

// Each pair in both orders: the sign decides, then the digits' count, then the
// digits, and a negative side reverses the last two.
TEST(CompareIntegers, Table) {
  // Worked example: "98" < "123" because two digits beat three before any digit is looked at,
  // although '9' > '1'. For "-123" and "-98" that order flips.
  const struct {
    std::string less, greater;
  } ordered[] = {
      {"-1", "0"},
      {"0", "1"},
      {"-1", "1"},
      {"1", "2"},
      {"9", "10"},
      {"-10", "-9"},
      {"2000000000", "3000000000"},
      {"-2147483649", "-2147483648"},
      {"2147483647", "2147483648"},
      {"4294967295", "4294967296"},
      {"-4294967296", "0"},
      {"9223372036854775807", "9223372036854775808"},
      {"18446744073709551615", "18446744073709551616"},
      {"-18446744073709551616", "-18446744073709551615"},
      {"123456789012345678901234567890", "123456789012345678901234567891"},
      {"-123456789012345678901234567891", "-123456789012345678901234567890"},
      {"98", "123"},
      {"-123", "-98"},
      {"-" + ten_thousand_nines, ten_thousand_nines},
      {ten_thousand_nines, "1" + std::string(10000, '0')},
  };
  // Checking both orders catches a comparison that only returns 0 or one sign. Comparing a value
  // with itself must give 0.
  for (const auto& c : ordered) {
    SCOPED_TRACE(c.less + " < " + c.greater);
    integer_value less, greater;
    ASSERT_EQ(parse_integer(c.less.c_str(), &less), 1);
    ASSERT_EQ(parse_integer(c.greater.c_str(), &greater), 1);
    EXPECT_LT(compare_integers(less, greater), 0);
    EXPECT_GT(compare_integers(greater, less), 0);
    EXPECT_EQ(compare_integers(less, less), 0);
  }
  // These texts differ only in sign of zero, leading zeros or surrounding blanks, so their parsed
  // values must compare equal.
  const struct {
    std::string a, b;
  } equal[] = {
      {"-0", "0"}, {"+0", "-000"}, {"007", "7"}, {" -12\t", "-0012"},
      {"4294967296", "004294967296"},
  };
  for (const auto& c : equal) {
    SCOPED_TRACE(c.a + " == " + c.b);
    integer_value a, b;
    ASSERT_EQ(parse_integer(c.a.c_str(), &a), 1);
    ASSERT_EQ(parse_integer(c.b.c_str(), &b), 1);
    EXPECT_EQ(compare_integers(a, b), 0);
  }
}

// A length against a parsed text, as "-l STRING -eq N" compares them.
TEST(CompareIntegers, LengthAgainstText) {
  // 4294967299 is 2^32 + 3. Anything that cut it to 32 bits would see 3 and wrongly rank it below
  // the length 10.
  integer_value length, text;
  length_integer(10, &length);
  ASSERT_EQ(parse_integer("010", &text), 1);
  EXPECT_EQ(compare_integers(length, text), 0);
  ASSERT_EQ(parse_integer("4294967299", &text), 1);
  EXPECT_LT(compare_integers(length, text), 0);
  ASSERT_EQ(parse_integer("-10", &text), 1);
  EXPECT_GT(compare_integers(length, text), 0);
}

// is_int_value reports whether a parsed value fits an int and, only then, stores it. Negative
// values are out of range here.
TEST(IsIntValue, Table) {
  const struct {
    std::string text;
    bool in_range;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"1", true, 1},
      {"65535", true, 65535},
      {"0000000000000000000000002", true, 2},
      {"2147483647", true, INT_MAX},
      {"2147483648", false, 0},
      {"4294967297", false, 0},  // would wrap to 1
      {"4294967296", false, 0},  // would wrap to 0
      {"9223372036854775807", false, 0},
      {"18446744073709551617", false, 0},  // would wrap to 1 in 64 bits
      {std::string(10000, '9'), false, 0},
      {"-1", false, 0},
      {"-4294967295", false, 0},  // would wrap to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    integer_value value;
    // Every text in this table is a valid integer, so only the range check is under test.
    ASSERT_EQ(parse_integer(c.text.c_str(), &value), 1);
    // A value no row expects, so any write on an out-of-range row is visible.
    int result = -7;
    EXPECT_EQ(is_int_value(value, &result), c.in_range);
    EXPECT_EQ(result, c.in_range ? c.value : -7);  // untouched when out of range
  }
}

}  // namespace
