// SPDX-License-Identifier: MIT
// Unary primaries: "-" and one operator letter, then (except for -t) one operand.
#ifndef TEST_EVAL_UNARY_H
#define TEST_EVAL_UNARY_H

// Evaluates the unary primary at arg_pos and moves arg_pos past the operator
// and its operand. The word at arg_pos is "-" and one character: a character
// that is no unary operator letter is the error "WORD: unary operator
// expected", since a word of that shape where a primary begins is a unary
// primary or nothing.
int eval_unary();

#endif
