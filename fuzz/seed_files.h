// SPDX-License-Identifier: MIT
// The seed writers' common part: "TOOL DIRECTORY" writes each seed into
// DIRECTORY as PREFIX0, PREFIX1, ...
#ifndef TEST_FUZZ_SEED_FILES_H
#define TEST_FUZZ_SEED_FILES_H

#include <string>
#include <vector>

// main's answer: 0 when every file was written, 2 for a wrong command line.
int write_seed_files(int argc, char** argv, const char* prefix,
                     const std::vector<std::string>& seeds);

#endif
