// SPDX-License-Identifier: MIT
// Integer operands: decimal text with optional blanks and sign, read as its
// exact value, however many digits it has.
#ifndef TEST_EVAL_INTEGER_H
#define TEST_EVAL_INTEGER_H

#include <stddef.h>

// An exact integer: its sign and its significant decimal digits, most
// significant first, without leading zeros. Zero has no digits and is never
// negative, so "-0", "+0" and "000" are one value. The digits are read in
// place: from the operand word, which lives as long as the program, or from
// buffer for a length. No fixed-width type holds the value, so no text is too
// long and nothing wraps.
struct integer_value {
  bool negative;
  size_t digit_count;
  const char* digits;
  char buffer[21];  // a length's digits (size_t has at most 20) and a NUL

  integer_value() = default;
  // digits may point into buffer: a copy would point into the original.
  integer_value(const integer_value&) = delete;
  integer_value& operator=(const integer_value&) = delete;
};

// Sets *destination to 0, then to the value of text when the whole of text is
// an integer: blanks (space, tab), an optional sign directly before a digit,
// digits, blanks. Returns 1 when it is, 0 otherwise. Prints nothing.
int parse_integer(const char* text, integer_value* destination);

// Sets *destination to a byte length, the value of a "-l STRING" side.
void length_integer(size_t length, integer_value* destination);

// Negative, zero or positive as left is less than, equal to or greater than
// right. Inline: every integer comparison of a long chain makes one.
inline int compare_integers(const integer_value& left, const integer_value& right) {
  if (left.negative != right.negative) return left.negative ? -1 : 1;
  // Same sign: the longer magnitude is the larger, and equal lengths compare
  // digit by digit, as their bytes do.
  int magnitude = 0;
  if (left.digit_count != right.digit_count) {
    magnitude = left.digit_count < right.digit_count ? -1 : 1;
  } else {
    const char* l = left.digits;
    const char* r = right.digits;
    const char* const end = l + left.digit_count;
    while (l != end && *l == *r) ++l, ++r;
    if (l != end) magnitude = *l < *r ? -1 : 1;
  }
  return left.negative ? -magnitude : magnitude;
}

// Whether value lies in [0, INT_MAX], and then its value in *result.
bool is_int_value(const integer_value& value, int* result);

#endif
