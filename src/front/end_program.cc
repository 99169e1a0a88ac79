// SPDX-License-Identifier: MIT
// The shipped program's way to end; in-process harnesses replace this unit.
#include "../eval/state.h"
#include "../platform/platform.h"

#ifdef TEST_COVERAGE
// gcov's run-time: writes the counts, which _exit would leave unwritten.
extern "C" void __gcov_dump(void);
#endif

void end_program(int status) {
#ifdef TEST_COVERAGE
  __gcov_dump();
#endif
  platform_exit(status);
}
