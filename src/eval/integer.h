// SPDX-License-Identifier: MIT
// Integer operands: decimal text with optional blanks and sign, read as a
// signed 32-bit value that wraps modulo 2^32.
#ifndef TEST_EVAL_INTEGER_H
#define TEST_EVAL_INTEGER_H

#include <stdint.h>

// Sets *destination to 0, then to the value of text when the whole of text is
// an integer: blanks (space, tab), an optional sign directly before a digit,
// digits, blanks. Returns 1 when it is, 0 otherwise. Prints nothing.
int parse_integer(const char* text, int32_t* destination);

#endif
