// SPDX-License-Identifier: MIT
// The shipped program's way to end; in-process harnesses replace this unit.
#include "../eval/state.h"
#include "../platform/platform.h"

void end_program(int status) { platform_exit(status); }
