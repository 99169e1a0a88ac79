#include "count.h"

#include "state.h"
#include "binary.h"
#include "grammar.h"
#include "unary.h"
#include "words.h"

int eval_two_operand_form() {
  const char* first = arg_vector[arg_pos];
  int value;
  if (is_word(first, '!')) {
    value = arg_vector[arg_pos + 1][0] == '\0';
  } else if (is_two_char_dash_word(first)) {
    if (!is_unary_operator_letter(first[1]))
      fail_syntax("%s: unary operator expected\n", first);
    value = eval_unary();
  } else {
    fail_missing_argument();
  }
  arg_pos = arg_count;
  return value;
}

int eval_three_operand_form() {
  const char* first = arg_vector[arg_pos];
  const char* second = arg_vector[arg_pos + 1];
  if (is_word(first, '!')) {
    ++arg_pos;
    return !eval_two_operand_form();
  }
  if (is_binary_operator(second)) {
    int value = eval_binary();
    arg_pos = arg_count;
    return value;
  }
  if (is_dash_word(second, 'a') || is_dash_word(second, 'o') || first[0] == '(')
    return eval_expression();
  fail_syntax("%s: binary operator expected\n", second);
}

int eval_by_count() {
  switch (arg_count - 1) {
    case 1:
      arg_pos = arg_count;
      return arg_vector[1][0] != '\0';
    case 2:
      return eval_two_operand_form();
    case 3:
      return eval_three_operand_form();
    case 4:
      if (is_word(arg_vector[arg_pos], '!')) {
        ++arg_pos;
        return !eval_three_operand_form();
      }
      return eval_expression();
    default:
      return eval_expression();
  }
}
