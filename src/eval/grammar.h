// SPDX-License-Identifier: MIT
// The general expression grammar: "!", "(" ")", "-a", "-o" over primaries.
#ifndef TEST_EVAL_GRAMMAR_H
#define TEST_EVAL_GRAMMAR_H

// Parses and evaluates one whole expression from arg_pos, leaving arg_pos at
// the first argument with which the expression cannot go on.
int eval_expression();

#endif
