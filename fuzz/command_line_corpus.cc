// SPDX-License-Identifier: MIT
// Writes seed inputs for fuzz_command_line (its input is described there):
// tails with quotes, response files and wildcards, in ample and scant memory.
#include <string>

#include "seed_files.h"

namespace {

const std::string separator("\xFF\xFF", 2);

// The memory byte, the reading byte (read limit, endless B), then the parts.
std::string seed(unsigned char memory, unsigned char reading, const std::string& tail,
                 const std::string& a = "", const std::string& b = "",
                 const std::string& entries = "") {
  std::string bytes;
  bytes.push_back(static_cast<char>(memory));
  bytes.push_back(static_cast<char>(reading));
  bytes.push_back(static_cast<char>(tail.size()));
  bytes += tail + "\r" + separator + a + separator + b + separator + entries;
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  return write_seed_files(argc, argv, "seed", {
      seed(255, 127, "a b\tc \"d e\" \"\" \\\"f g\\"),
      seed(255, 0, "@A x", "one \"two\r\nlines\" three\r\n@B\x1A" "after", "b"),
      seed(255, 2, "@B * SUB\\*.* \"*\"", "", std::string("x\0y *.TXT\r\n", 12),
           "C.TXT\nD.TXT\nEXACTLY12.TX"),
      seed(2, 127, "@A", "w w w w w w w w w w w w w w w w w w w w"),
      seed(255, 255, "x @B y", "", "w "),
      seed(1, 127, "?"),
      seed(0, 127, ""),
  });
}
