// SPDX-License-Identifier: MIT
// libFuzzer target: the input is an argument vector, arguments separated by
// NUL bytes, the first being the invocation name (so "[" and "--help" are
// reached). Each run goes through the entry in-process; its end step throws.
// Run it with -close_fd_mask=3: diagnostics and help text would drown the
// fuzzer's own output, which it keeps along with any crash report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every argument gets an allocation of its exact length, and the vector
  // holds no terminating null entry, so the sanitizer sees any read past the
  // end of an argument or at or beyond the last operand.
  std::vector<char*> argv;
  if (size > 0) {
    const std::uint8_t* start = data;
    const std::uint8_t* end = data + size;
    for (;;) {
      const std::uint8_t* stop =
          static_cast<const std::uint8_t*>(std::memchr(start, '\0', static_cast<std::size_t>(end - start)));
      if (stop == nullptr) stop = end;
      std::size_t length = static_cast<std::size_t>(stop - start);
      char* word = static_cast<char*>(std::malloc(length + 1));
      std::memcpy(word, start, length);
      word[length] = '\0';
      argv.push_back(word);
      if (stop == end) break;
      start = stop + 1;
    }
  }
  char** exact = static_cast<char**>(std::malloc(sizeof(char*) * (argv.size() + 1)));
  for (std::size_t i = 0; i < argv.size(); ++i) exact[i] = argv[i];
  int status = run_in_process(static_cast<int>(argv.size()), exact);
  if (status != 0 && status != 1) std::abort();
  for (char* word : argv) std::free(word);
  std::free(exact);
  return 0;
}
