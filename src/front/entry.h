// The entry: shared parser state, the one diagnostic routine and the end of the
// program.
#ifndef TEST_FRONT_ENTRY_H
#define TEST_FRONT_ENTRY_H

// Shared parser state, written by the entry and read by every evaluation
// routine. Entries 1 .. arg_count-1 of arg_vector are the operands; in the
// bracket form the closing "]" lies at arg_count and takes no part.
extern char* const* arg_vector;
extern int arg_count;
extern int arg_pos;
extern const char* invocation_name;

// Evaluates the command line and ends the program with its status. Sets up
// the shared state afresh, so a harness may call it again for the next run.
[[noreturn]] void test_entry(int argc, char* const* argv);

// Writes "NAME: " and the message to standard error and ends the program with
// status 1. The format has at most one "%s", filled with argument as plain
// text; the argument is never itself used as a format.
[[noreturn]] void fail_syntax(const char* format, const char* argument);

// The single step that ends the program. The shipped program exits; an
// in-process harness links its own definition instead.
[[noreturn]] void end_program(int status);

#endif
