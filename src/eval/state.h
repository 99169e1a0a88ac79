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
// text; the argument is never itself used as a format.
[[noreturn]] void fail_syntax(const char* format, const char* argument);

// fail_syntax with "argument expected": an operator or group ran out of words.
[[noreturn]] void fail_missing_argument();

// The single step that ends the program. The shipped program exits through the
// platform; an in-process harness links its own definition, which throws, so
// that a run ends without ending the process.
[[noreturn]] void end_program(int status);

#endif
