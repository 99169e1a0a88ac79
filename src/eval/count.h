// SPDX-License-Identifier: MIT
// Operand-count rules: one to four operands are read by position before the
// general grammar is consulted.
#ifndef TEST_EVAL_COUNT_H
#define TEST_EVAL_COUNT_H

// The value of all operands, starting at arg_pos == 1.
int eval_by_count();

#endif
