// SPDX-License-Identifier: MIT
// Unary primaries: "-" and one operator letter, then (except for -t) one operand.
#ifndef TEST_EVAL_UNARY_H
#define TEST_EVAL_UNARY_H

// 1 when c is one of the unary operator letters "abcdefgkLhprsStuwxOGnz".
int is_unary_operator_letter(char c);

// Evaluates the unary primary at arg_pos, whose word is "-" and a unary
// operator letter, and moves arg_pos past the operator and its operand.
int eval_unary();

#endif
