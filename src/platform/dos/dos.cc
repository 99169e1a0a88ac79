// SPDX-License-Identifier: MIT
// The INT 21h calls of the DOS layer: file access, the directory search and
// the way out.
#include <stdint.h>

#include "dos.h"

unsigned char dos_dta[128];

int dos_open_read(const char* name) {
  dos_registers r{};
  r.ax = 0x3D00;
  r.dx = dos_offset(name);
  return dos_ok(&r) ? static_cast<int>(r.ax & 0xFFFF) : -1;
}

unsigned dos_read(int handle, void* buffer, unsigned count) {
  dos_registers r{};
  r.ax = 0x3F00;
  r.bx = static_cast<uint32_t>(handle);
  r.cx = count;
  r.dx = dos_offset(buffer);
  return dos_ok(&r) ? (r.ax & 0xFFFF) : 0;
}

void dos_close(int handle) {
  dos_registers r{};
  r.ax = 0x3E00;
  r.bx = static_cast<uint32_t>(handle);
  dos_call(&r);
}

bool dos_find_first(const char* pattern, unsigned attributes) {
  dos_registers r{};
  r.ax = 0x4E00;
  r.cx = attributes;
  r.dx = dos_offset(pattern);
  return dos_ok(&r);
}

bool dos_find_next() {
  dos_registers r{};
  r.ax = 0x4F00;
  return dos_ok(&r);
}

void dos_write(int handle, const void* bytes, unsigned count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    dos_registers r{};
    r.ax = 0x4000;
    r.bx = static_cast<uint32_t>(handle);
    r.cx = count;
    r.dx = dos_offset(next);
    if (!dos_ok(&r)) return;
    const unsigned written = r.ax & 0xFFFF;
    if (written == 0 || written > count) return;  // a full disk: give up
    next += written;
    count -= written;
  }
}

void dos_exit(int status) {
  dos_registers r{};
  r.ax = 0x4C00 | (static_cast<uint32_t>(status) & 0xFF);
  dos_call(&r);
  for (;;) {
  }
}
