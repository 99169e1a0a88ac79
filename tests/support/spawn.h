// SPDX-License-Identifier: MIT
// Runs a built program as a child process with an argument vector under the
// caller's control (argv[0] included) and collects what it did.
#ifndef TEST_SUPPORT_SPAWN_H
#define TEST_SUPPORT_SPAWN_H

#include <string>
#include <vector>

struct spawn_options {
  // Descriptors for the child's 0, 1 and 2; -1 means "a pipe we read" for 1
  // and 2, /dev/null for 0. -2 means "closed in the child".
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  // Stack limit for the child in bytes, 0 to inherit.
  unsigned long stack_limit = 0;
  // File size limit for the child in bytes (ulimit -f), -1 to inherit.
  long long file_size_limit = -1;
  // Address-space limit for the child in bytes (ulimit -v), 0 to inherit.
  unsigned long address_space_limit = 0;
  // "NAME=VALUE" entries that the child gets in place of, or beside, the
  // caller's variables of the same names.
  std::vector<std::string> environment;
};

struct spawn_result {
  int status = -1;       // exit status, or -1 when the child did not exit
  int signal = 0;        // the signal that ended the child, if any
  std::string out;       // what it wrote to a piped standard output
  std::string err;       // what it wrote to a piped standard error
};

spawn_result spawn_program(const std::string& path,
                           const std::vector<std::string>& argv,
                           const spawn_options& options = {});

// An argument vector as one line for a failure's trace: "[test] [-f] [x] ".
std::string describe(const std::vector<std::string>& argv);

#endif
