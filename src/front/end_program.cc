// The shipped program's way to end; in-process harnesses replace this unit.
#include "../platform/platform.h"
#include "../eval/state.h"

void end_program(int status) { platform_exit(status); }
