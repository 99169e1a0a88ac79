// SPDX-License-Identifier: MIT
// The start of a Windows program: main's words come from the wide command
// line (the C library's parse, "*" and "?" left alone), so no code page stands
// between them and the program. They are carried as WTF-8: valid UTF-16
// becomes its UTF-8, and a word holding an unpaired surrogate still differs
// from every other word and still names its file.
#include <stdlib.h>

#include "../dos_family/wtf8.h"
#include "../platform.h"

// The program's own entry, src/front/main.cc, as on every host.
int main(int argc, char** argv);

// Called by the C library's start-up code, which knows it by its C name.
extern "C" int wmain(int argc, wchar_t** wide);

int wmain(int argc, wchar_t** wide) {
  size_t bytes = 0;
  for (int i = 0; i < argc; ++i) bytes += wtf8_from_utf16(wide[i], nullptr) + 1;
  size_t count = static_cast<size_t>(argc);
  char** argv = static_cast<char**>(malloc((count + 1) * sizeof(char*) + bytes));
  if (argv == nullptr) {
    static const output_piece message[] = {{"test: memory exhausted\n", 23}};
    platform_write(2, message, 1);
    platform_exit(1);
  }
  char* next = reinterpret_cast<char*>(argv + count + 1);
  for (size_t i = 0; i < count; ++i) {
    argv[i] = next;
    next += wtf8_from_utf16(wide[i], next) + 1;
  }
  argv[count] = nullptr;
  return main(argc, argv);
}
