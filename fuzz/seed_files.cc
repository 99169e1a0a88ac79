// SPDX-License-Identifier: MIT
#include "seed_files.h"

#include <cstdio>

// Writes each seed to DIRECTORY/PREFIXn, n counting from 0 in seeds order; the first file that
// cannot be opened stops the run with 1, after perror names it, keeping the files already written.
int write_seed_files(int argc, char** argv, const char* prefix,
                     const std::vector<std::string>& seeds) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  int n = 0;
  for (const std::string& bytes : seeds) {
    const std::string path = std::string(argv[1]) + "/" + prefix + std::to_string(n++);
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
