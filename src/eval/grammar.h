// SPDX-License-Identifier: MIT
// The general expression grammar: "!", "(" ")", "-a", "-o" over primaries.
#ifndef TEST_EVAL_GRAMMAR_H
#define TEST_EVAL_GRAMMAR_H

#include "words.h"

// Parses and evaluates one whole expression from arg_pos, leaving arg_pos at
// the first argument with which the expression cannot go on.
int eval_expression();

// Evaluates the primary at arg_pos that is neither a "!" run nor a group: a
// binary primary, a unary primary or a bare string. kind and next are the
// kinds of the word at arg_pos and of the word after it (plain past the end).
int eval_primary(word_kind kind, word_kind next);

#endif
