// SPDX-License-Identifier: MIT
// Runs the program's entry inside the calling process: the step that ends the
// program throws instead of exiting, and the status comes back as a value.
#ifndef TEST_SUPPORT_IN_PROCESS_H
#define TEST_SUPPORT_IN_PROCESS_H

#include <string>
#include <vector>

struct program_end {
  int status;
};

// argv[0] is the invocation name; argv need not end with a null entry (one is
// added). Diagnostics and help still go to the real descriptors 1 and 2.
int run_in_process(const std::vector<std::string>& argv);

// The same for a vector that is already in the shape main receives.
int run_in_process(int argc, char* const* argv);

#endif
