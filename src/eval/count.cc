// SPDX-License-Identifier: MIT
// The operand-count rules. Within each form the rules are tried in the order
// written, and the first that applies decides: that order is the precedence
// between them ("!" before a binary operator, a binary operator before "(").
#include "count.h"

#include "binary.h"
#include "grammar.h"
#include "state.h"
#include "unary.h"
#include "words.h"

namespace {

// two := "!" word | "-" LETTER word    (the last two operands)
int eval_two_operand_form() {
  const char* first = arg_vector[arg_pos];
  int value;
  if (is_word(first, '!')) {
    // Rule 1: "!" and a string, which is not looked at in any other way.
    value = arg_vector[arg_pos + 1][0] == '\0';
  } else if (is_two_char_dash_word(first)) {
    // Rule 2: a unary primary, or a word of its shape that is none.
    value = eval_unary();
  } else {
    // Rule 3: anything else.
    fail_missing_argument();
  }
  // Also when the primary took fewer words (-t without a descriptor).
  arg_pos = arg_count;
  return value;
}

// three := "!" two | binary | word ("-a" | "-o") word | "(" ...    (the last three)
int eval_three_operand_form() {
  const char* first = arg_vector[arg_pos];
  const word_kind first_kind = classify_word(first);
  const word_kind second_kind = classify_word(arg_vector[arg_pos + 1]);
  // Rule 1: a leading "!" negates the last two.
  if (first_kind == word_kind::bang) {
    ++arg_pos;
    return !eval_two_operand_form();
  }
  // Rule 2: a binary operator word in the middle, even between "(" and ")".
  bool left_length;
  const word_kind op =
      find_binary_operator(first_kind, second_kind, 3, &left_length);
  if (op != word_kind::plain) {
    int value = eval_binary(op, left_length);
    arg_pos = arg_count;
    return value;
  }
  // Rule 3: "-a" or "-o" in the middle; rule 4: a first word that merely
  // begins with "(" (only its first byte is looked at, so "(x" counts too).
  if (second_kind == word_kind::dash_a || second_kind == word_kind::dash_o ||
      first[0] == '(')
    return eval_expression();
  // Rule 5.
  fail_binary_expected(arg_vector[arg_pos + 1]);
}

}  // namespace

int eval_by_count() {
  switch (arg_count - 1) {
    case 1:
      // A lone operand is a string, whatever it spells.
      arg_pos = arg_count;
      return arg_vector[1][0] != '\0';
    case 2:
      return eval_two_operand_form();
    case 3:
      return eval_three_operand_form();
    case 4:
      // "!" and three: the three-operand rule, negated; otherwise the grammar.
      if (is_word(arg_vector[arg_pos], '!')) {
        ++arg_pos;
        return !eval_three_operand_form();
      }
      return eval_expression();
    default:
      // Five or more.
      return eval_expression();
  }
}
