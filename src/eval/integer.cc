// SPDX-License-Identifier: MIT
#include "integer.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int parse_integer(const char* text, int32_t* destination) {
  *destination = 0;
  const char* p = text;
  while (is_blank(*p)) ++p;
  if (*p == '\0') return 0;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    if (!is_digit(p[1])) return 0;
    negative = *p == '-';
    ++p;
  }
  // Unsigned arithmetic wraps modulo 2^32 by definition.
  uint32_t value = 0;
  while (is_digit(*p)) value = value * 10u + static_cast<uint32_t>(*p++ - '0');
  while (is_blank(*p)) ++p;
  if (*p != '\0') return 0;
  if (negative) value = 0u - value;
  *destination = static_cast<int32_t>(value);
  return 1;
}
