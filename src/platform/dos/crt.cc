// SPDX-License-Identifier: MIT
// The start of a DOS program: INT 24h and the DTA set up, main's argument
// vector built, and the way out with main's status.
#include <stdint.h>

#include "command_line.h"
#include "dos.h"

int main(int argc, char** argv);

extern "C" {
extern char __bss_end[];
extern char __heap_end[];
void dos_critical_error();
}

dos_memory dos_free;

extern "C" [[noreturn]] void dos_start() {
  dos_set_transfer_area(dos_dta);
  dos_set_interrupt_vector(0x24, dos_critical_error);

  unsigned char tail[128];
  for (unsigned i = 0; i < sizeof tail; ++i) tail[i] = dos_psp_byte(0x80 + i);
  const unsigned environment = dos_psp_byte(0x2C) | (unsigned{dos_psp_byte(0x2D)} << 8);
  const command_line line = command_line_build(__bss_end, __heap_end, environment, tail);

  dos_free.low = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(line.words_end) + 3) &
                                         ~uintptr_t{3});
  dos_free.high = reinterpret_cast<char*>(line.vector);
  dos_exit(main(line.count, line.vector));
}
