// Binary primaries: LEFT OP RIGHT, where an integer side may be "-l STRING".
#ifndef TEST_EVAL_BINARY_H
#define TEST_EVAL_BINARY_H

// 1 when the whole word is one of "=", "!=", "-nt", "-ot", "-ef", "-eq", "-ne",
// "-lt", "-le", "-gt", "-ge".
int is_binary_operator(const char* word);

// Evaluates the binary primary at arg_pos and moves arg_pos past it. Callers
// guarantee at least three operands from the cursor, with a binary operator
// word second, or "-l" first and a binary operator word third.
int eval_binary();

#endif
