// SPDX-License-Identifier: MIT
#include "integer.h"

#include <limits.h>
#include <stdint.h>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void set_zero(integer_value* value) {
  value->negative = false;
  value->digit_count = 0;
  value->digits = "";
}

}  // namespace

int parse_integer(const char* text, integer_value* destination) {
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  // Only one sign is taken, so "+-5" fails at the digit check just below.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // A digit must come first, also directly after a sign.
  if (!is_digit(*p)) {
    set_zero(destination);
    return 0;
  }
  while (*p == '0') ++p;  // leading zeros change nothing
  // Leading zeros are already skipped, so "007" keeps digits "7" with count 1, and "-000" keeps no
  // digits.
  const char* digits = p;
  while (is_digit(*p)) ++p;
  const size_t count = static_cast<size_t>(p - digits);
  while (is_blank(*p)) ++p;
  if (*p != '\0') {
    set_zero(destination);
    return 0;
  }
  // A digitless value is zero, so negative is cleared for "-0" and zero stays a single value.
  destination->negative = negative && count != 0;
  destination->digit_count = count;
  destination->digits = digits;
  return 1;
}

void length_integer(size_t length, integer_value* destination) {
  // Digits are written backwards from the buffer's final NUL: length 305 gives "305" with
  // digit_count 3, and length 0 writes none, the digitless zero.
  char* const end = destination->buffer + sizeof destination->buffer - 1;
  char* p = end;
  *p = '\0';
  for (; length != 0; length /= 10) *--p = static_cast<char>('0' + length % 10);
  destination->negative = false;
  destination->digits = p;
  destination->digit_count = static_cast<size_t>(end - p);
}

bool is_int_value(const integer_value& value, int* result) {
  // Up to 19 digits the value is exact in 64 bits, and every int is shorter.
  if (value.negative || value.digit_count > 19) return false;
  uint64_t n = 0;
  for (size_t i = 0; i < value.digit_count; ++i)
    n = n * 10 + static_cast<uint64_t>(value.digits[i] - '0');
  // A ten-digit value such as "2147483648" passes the length check and is refused here.
  if (n > INT_MAX) return false;
  *result = static_cast<int>(n);
  return true;
}
