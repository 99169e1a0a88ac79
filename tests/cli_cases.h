// SPDX-License-Identifier: MIT
// The black-box case table: argument vectors (invocation name included) with
// the exit status and the exact output they must produce.
#ifndef TEST_CLI_CASES_H
#define TEST_CLI_CASES_H

#include <string>
#include <vector>

enum : unsigned {
  // Names files of the fixture directory ("@/" stands for its path), or
  // otherwise depends on the host's file system: not run on other platforms.
  case_host = 1,
  // Names "@/foreign", a file of another owner and group. Only root can make
  // one; without it the row is skipped by name.
  case_foreign = 2,
};

struct cli_case {
  std::vector<std::string> argv;
  int status;
  std::string out;  // "<usage>" stands for the usage text for argv[0]
  std::string err;
  unsigned flags = 0;
};

extern const std::vector<cli_case> cli_cases;

// The usage text as the program prints it when invoked by name, read from
// the same file the program's text is generated from.
std::string expected_usage(const std::string& name);

#endif
