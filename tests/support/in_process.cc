// SPDX-License-Identifier: MIT
#include "in_process.h"

#include "eval/state.h"
#include "front/entry.h"

// Throwing instead of exiting unwinds back to the catch in run_in_process, which returns the
// status.
void end_program(int status) { throw program_end{status}; }

int run_in_process(int argc, char* const* argv) {
  try {
    test_entry(argc, argv);
  } catch (const program_end& end) {
    return end.status;
  }
}

int run_in_process(const std::vector<std::string>& argv) {
  std::vector<char*> vector;
  vector.reserve(argv.size() + 1);
  // The pointers stay valid only while `argv` lives, and the trailing nullptr mirrors main's
  // vector.
  for (const std::string& a : argv) vector.push_back(const_cast<char*>(a.c_str()));
  vector.push_back(nullptr);
  return run_in_process(static_cast<int>(argv.size()), vector.data());
}
