// SPDX-License-Identifier: MIT
// Writes the black-box case table as seed inputs for fuzz_eval: one file per
// case, its arguments joined by NUL bytes.
#include <string>
#include <vector>

#include "cli_cases.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  for (const cli_case& c : cli_cases) {
    std::string bytes;
    for (std::size_t i = 0; i < c.argv.size(); ++i) {
      if (i > 0) bytes.push_back('\0');
      std::string word = c.argv[i];
      if (word.compare(0, 2, "@/") == 0) word = "/tmp" + word.substr(1);
      bytes += word;
    }
    seeds.push_back(bytes);
  }
  return write_seed_files(argc, argv, "case", seeds);
}
