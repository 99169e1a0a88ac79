// SPDX-License-Identifier: MIT
// Writes the black-box case table as seed inputs for fuzz_eval: one file per
// case, its arguments joined by NUL bytes.
#include <cstdio>
#include <string>

#include "cli_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  int n = 0;
  for (const cli_case& c : cli_cases) {
    std::string bytes;
    for (std::size_t i = 0; i < c.argv.size(); ++i) {
      if (i > 0) bytes.push_back('\0');
      std::string word = c.argv[i];
      if (word.compare(0, 2, "@/") == 0) word = "/tmp" + word.substr(1);
      bytes += word;
    }
    std::string path = std::string(argv[1]) + "/case" + std::to_string(n++);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return 0;
}
