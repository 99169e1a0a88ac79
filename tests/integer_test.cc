// SPDX-License-Identifier: MIT
#include "eval/integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct integer_case {
  std::string text;
  bool is_integer;
  std::int32_t value;
};

const integer_case integer_cases[] = {
    // Plain forms, signs, leading zeros, blanks around.
    {"0", true, 0},
    {"5", true, 5},
    {"+5", true, 5},
    {"-5", true, -5},
    {"-0", true, 0},
    {"+0", true, 0},
    {"007", true, 7},
    {"-007", true, -7},
    {" \t-12\t ", true, -12},
    {"  42", true, 42},
    {"42\t", true, 42},
    // Wrap-around modulo 2^32, read as two's complement.
    {"2147483647", true, 2147483647},
    {"2147483648", true, INT32_MIN},
    {"-2147483648", true, INT32_MIN},
    {"-2147483649", true, 2147483647},
    {"4294967295", true, -1},
    {"4294967296", true, 0},
    {"4294967297", true, 1},
    {"-4294967296", true, 0},
    {"99999999999999999999", true, static_cast<std::int32_t>(1661992959u)},
    {"00000000000000000000000000001", true, 1},
    // Not integers.
    {"", false, 0},
    {" ", false, 0},
    {" \t ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"+ 1", false, 0},
    {"- 1", false, 0},
    {"--1", false, 0},
    {"+-1", false, 0},
    {"1-", false, 0},
    {"1+", false, 0},
    {"1 2", false, 0},
    {"0x1A", false, 0},
    {"1a", false, 0},
    {"a1", false, 0},
    {"1.0", false, 0},
    {"\n1", false, 0},
    {"1\n", false, 0},
    {"\r1", false, 0},
    {"\v1", false, 0},
    {"\f1", false, 0},
    {"1\v", false, 0},
    {"\xd9\xa1", false, 0},  // a non-ASCII digit
};

TEST(ParseInteger, Table) {
  for (const integer_case& c : integer_cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    std::int32_t value = 12345;
    EXPECT_EQ(parse_integer(c.text.c_str(), &value), c.is_integer ? 1 : 0);
    EXPECT_EQ(value, c.value);  // 0 when the text is no integer
  }
}

}  // namespace
