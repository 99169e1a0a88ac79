// SPDX-License-Identifier: MIT
// The entry: takes the invocation apart, fills the parser state, and turns the
// value of the operands into the exit status.
#ifndef TEST_FRONT_ENTRY_H
#define TEST_FRONT_ENTRY_H

// Evaluates the command line and ends the program with its status. Sets up
// the shared state afresh, so a harness may call it again for the next run.
[[noreturn]] void test_entry(int argc, char* const* argv);

#endif
