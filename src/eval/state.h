// SPDX-License-Identifier: MIT
// The program-wide parser state and the one way out of a syntax error. It sits
// below the grammar so that every evaluation unit can read the state and
// report an error without knowing who started the run: the entry fills the
// state, the evaluator reads it and advances the cursor.
#ifndef TEST_EVAL_STATE_H
#define TEST_EVAL_STATE_H

// Entries 1 .. arg_count-1 of arg_vector are the operands; in the bracket form
// the closing "]" lies at arg_count and takes no part. arg_vector, arg_count
// and invocation_name are written once per run, by the entry; arg_pos, the
// index of the next unconsumed word, only ever moves forward.
extern char* const* arg_vector;
extern int arg_count;
extern int arg_pos;
extern const char* invocation_name;

// Writes "NAME: " and the message to standard error and ends the program with
// status 1. The format has at most one "%s", filled with argument as plain
// text; the argument is never itself used as a format. Every message of the
// program has its own routine below, which is what the rest of the code calls;
// they are inline so that a call costs what a direct call of fail_syntax does.
[[noreturn]] void fail_syntax(const char* format, const char* argument);

// "argument expected": an operator or group ran out of words.
[[noreturn]] inline void fail_missing_argument() {
  fail_syntax("argument expected\n", nullptr);
}

// "WORD: unary operator expected": a two-character dash word whose letter is
// no unary operator, where a unary primary must stand.
[[noreturn]] inline void fail_unary_expected(const char* word) {
  fail_syntax("%s: unary operator expected\n", word);
}

// "WORD: binary operator expected": WORD stands where a binary operator must.
[[noreturn]] inline void fail_binary_expected(const char* word) {
  fail_syntax("%s: binary operator expected\n", word);
}

// "')' expected, found WORD": a group goes on where it must close.
[[noreturn]] inline void fail_close_expected(const char* word) {
  fail_syntax("')' expected, found %s\n", word);
}

// "integer expression expected POSITION", where POSITION names the side of an
// integer comparison ("before -lt"); the operand itself is not shown.
[[noreturn]] inline void fail_not_integer(const char* position) {
  fail_syntax("integer expression expected %s\n", position);
}

// "OPERATOR does not accept -l": a file comparison given a length operand.
[[noreturn]] inline void fail_length_refused(const char* operator_word) {
  fail_syntax("%s does not accept -l\n", operator_word);
}

// "missing `]'": the bracket form without its closing word.
[[noreturn]] inline void fail_missing_bracket() {
  fail_syntax("missing `]'\n", nullptr);
}

// "too many arguments": words are left over after the whole expression.
[[noreturn]] inline void fail_too_many_arguments() {
  fail_syntax("too many arguments\n", nullptr);
}

// "memory exhausted": the grammar's nesting stack cannot grow.
[[noreturn]] inline void fail_out_of_memory() {
  fail_syntax("memory exhausted\n", nullptr);
}

// The single step that ends the program. The shipped program exits through the
// platform; an in-process harness links its own definition, which throws, so
// that a run ends without ending the process.
[[noreturn]] void end_program(int status);

#endif
