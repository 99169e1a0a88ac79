// SPDX-License-Identifier: MIT
#include "binary.h"

#include <string.h>

#include "integer.h"
#include "query.h"
#include "state.h"
#include "words.h"

namespace {

// The value of one side of an integer comparison.
void integer_side(const char* word, bool is_length, const char* position,
                  integer_value* value) {
  if (is_length)
    length_integer(strlen(word), value);
  else if (!parse_integer(word, value))
    fail_not_integer(position);
}

// The six integer comparisons, in word_kind order from eq to ge: the position
// texts of their diagnostics, and which outcomes of comparing left with right
// make them true.
enum : unsigned char { when_less = 1, when_equal = 2, when_greater = 4 };

struct integer_op {
  const char* before;
  const char* after;
  unsigned char true_when;
};

constexpr integer_op integer_ops[] = {
    {"before -eq", "after -eq", when_equal},
    {"before -ne", "after -ne", when_less | when_greater},
    {"before -lt", "after -lt", when_less},
    {"before -le", "after -le", when_less | when_equal},
    {"before -gt", "after -gt", when_greater},
    {"before -ge", "after -ge", when_greater | when_equal},
};
static_assert(static_cast<int>(word_kind::ge) - static_cast<int>(word_kind::eq) + 1 ==
                  sizeof integer_ops / sizeof integer_ops[0],
              "one entry per integer comparison, in word_kind order");

const integer_op& integer_op_of(word_kind op) {
  return integer_ops[static_cast<int>(op) - static_cast<int>(word_kind::eq)];
}

// A side of "=" or "!=" that carries "-l" compares as the decimal text of the
// length, so "-l abc = 3" is true.
const char* string_side(const char* word, bool is_length, integer_value* length) {
  if (!is_length) return word;
  length_integer(strlen(word), length);
  return length->digit_count != 0 ? length->digits : "0";
}

bool same_word(const char* a, const char* b) { return strcmp(a, b) == 0; }

// -nt / -ot: a missing left file leaves the right one unqueried.
bool compare_times(const char* left, const char* right, bool newer) {
  file_time l, r;
  if (!file_mtime(left, &l) || !file_mtime(right, &r)) return false;
  if (l.seconds != r.seconds) return newer ? l.seconds > r.seconds : l.seconds < r.seconds;
  return newer ? l.nanoseconds > r.nanoseconds : l.nanoseconds < r.nanoseconds;
}

}  // namespace

word_kind find_binary_operator(word_kind first, word_kind second, int left,
                               bool* left_length) {
  *left_length = false;
  if (first == word_kind::dash_l) {
    if (left >= 4) {
      const word_kind third = classify_word(arg_vector[arg_pos + 2]);
      if (is_binary_operator(third)) {
        *left_length = true;
        return third;
      }
    }
    // The "-l" is the prefix, so the operator was due in third place.
    if (left >= 3 && is_binary_operator(second))
      fail_binary_expected(arg_vector[arg_pos + 2]);
    return word_kind::plain;
  }
  return left >= 3 && is_binary_operator(second) ? second : word_kind::plain;
}

int eval_binary(word_kind op, bool left_length) {
  char* const* w = arg_vector;
  const int o = arg_pos + (left_length ? 2 : 1);  // the operator word
  // Right side: "-l" after the operator is the prefix when a word follows it,
  // whatever that word reads.
  const bool right_length = o + 2 < arg_count && is_dash_word(w[o + 1], 'l');
  const char* left = w[o - 1];
  const char* right = right_length ? w[o + 2] : w[o + 1];
  arg_pos = o + (right_length ? 3 : 2);

  switch (op) {
    case word_kind::string_equal:
    case word_kind::string_differ: {
      integer_value left_digits, right_digits;
      bool equal = same_word(string_side(left, left_length, &left_digits),
                             string_side(right, right_length, &right_digits));
      return equal == (op == word_kind::string_equal);
    }
    case word_kind::newer:
      if (left_length || right_length) fail_length_refused("-nt");
      return compare_times(left, right, true);
    case word_kind::older:
      if (left_length || right_length) fail_length_refused("-ot");
      return compare_times(left, right, false);
    case word_kind::same_file:
      if (left_length || right_length) fail_length_refused("-ef");
      return same_file(left, right) == 1;
    case word_kind::eq:
    case word_kind::ne:
    case word_kind::lt:
    case word_kind::le:
    case word_kind::gt:
    case word_kind::ge: {
      const integer_op& integer = integer_op_of(op);
      integer_value l, r;
      integer_side(left, left_length, integer.before, &l);
      integer_side(right, right_length, integer.after, &r);
      const int order = compare_integers(l, r);
      const unsigned char outcome = order < 0 ? when_less : order == 0 ? when_equal : when_greater;
      return (integer.true_when & outcome) != 0;
    }
    case word_kind::plain:
    case word_kind::bang:
    case word_kind::open:
    case word_kind::close:
    case word_kind::dash_a:
    case word_kind::dash_o:
    case word_kind::dash_l:
    case word_kind::dash_letter:
      break;
  }
  return 0;  // not an operator word: callers pass only what they found
}
