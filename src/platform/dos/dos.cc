// SPDX-License-Identifier: MIT
// The INT 21h calls of the DOS layer: file access, the directory search and
// the way out.
#include <stdint.h>

#include "../dos_family/dos_rules.h"
#include "dos.h"

unsigned char dos_dta[128];
dos_entry dos_found;

namespace {

// Per drive A: to Z: what AX=71A0h said: 0 not asked yet, 1 long names, 2 none.
unsigned char long_names_known[26];
int current_drive = -1;

// The drive a name is on, 0 for A:; -1 for a letter that names no drive.
int drive_of(const char* name) {
  if (name[0] != '\0' && name[1] == ':')
    return dos_is_letter(name[0]) ? dos_fold(name[0]) - 'a' : -1;
  if (current_drive < 0) {
    dos_registers r{};
    r.ax = 0x1900;
    dos_call(&r);
    current_drive = static_cast<int>(r.ax & 0xFF);
  }
  return current_drive;
}

// The record AX=714Eh and 714Fh fill (the Win32 find data): attributes at
// 0x00, the write time at 0x14 (with SI=1 as DOS time and date), the size's
// high half at 0x1C and low half at 0x20, the long name at 0x2C and the
// short one at 0x130.
unsigned char find_record[318];
int find_handle = -1;  // of the long-name search in progress

uint32_t dword_at(const unsigned char* bytes) {
  return dos_word(bytes) | (static_cast<uint32_t>(dos_word(bytes + 2)) << 16);
}

void copy_name(char* to, const unsigned char* from, size_t size) {
  size_t i = 0;
  for (; i + 1 < size && from[i] != 0; ++i) to[i] = static_cast<char>(from[i]);
  to[i] = '\0';
}

void take_short_entry() {
  dos_found.attributes = dos_dta[0x15];
  dos_found.time = dos_word(dos_dta + 0x16);
  dos_found.date = dos_word(dos_dta + 0x18);
  dos_found.size = dword_at(dos_dta + 0x1A);
  copy_name(dos_found.name, dos_dta + 0x1E, 13);
  copy_name(dos_found.short_name, dos_dta + 0x1E, 13);
}

void take_long_entry() {
  dos_found.attributes = find_record[0];
  dos_found.time = dos_word(find_record + 0x14);
  dos_found.date = dos_word(find_record + 0x16);
  dos_found.size = dword_at(find_record + 0x20);  // FAT keeps no size past 32 bits
  copy_name(dos_found.name, find_record + 0x2C, sizeof dos_found.name);
  // The short name is left empty where the long one is already 8.3.
  copy_name(dos_found.short_name, find_record + 0x130, sizeof dos_found.short_name);
  if (dos_found.short_name[0] == '\0')
    copy_name(dos_found.short_name, find_record + 0x2C, sizeof dos_found.short_name);
}

}  // namespace

bool dos_long_names(const char* name) {
  const int drive = drive_of(name);
  if (drive < 0) return false;
  if (long_names_known[drive] == 0) {
    char root[4] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    char file_system[32];
    dos_registers r{};
    r.ax = 0x71A0;
    r.cx = sizeof file_system;
    r.dx = dos_offset(root);
    r.di = dos_offset(file_system);
    // A DOS without the call leaves AX as it was (7100h) or sets the carry;
    // bit 14 of BX says the long-name calls work there.
    const bool offered = dos_ok(&r) && (r.ax & 0xFFFF) != 0x7100 && (r.bx & 0x4000) != 0;
    long_names_known[drive] = offered ? 1 : 2;
  }
  return long_names_known[drive] == 1;
}

bool dos_truename(const char* name, char* buffer, bool long_names, unsigned form) {
  dos_registers r{};
  r.ax = long_names ? 0x7160 : 0x6000;
  r.cx = form;
  r.si = dos_offset(name);
  r.di = dos_offset(buffer);
  return dos_ok(&r);
}

bool dos_device_information(int handle, unsigned* information) {
  dos_registers r{};
  r.ax = 0x4400;
  r.bx = static_cast<uint32_t>(handle);
  if (!dos_ok(&r)) return false;
  *information = r.dx & 0xFFFF;
  return true;
}

int dos_open_read(const char* name) {
  dos_registers r{};
  if (dos_long_names(name)) {
    r.ax = 0x716C;
    r.bx = 0x0000;  // read only
    r.dx = 0x0001;  // open an existing file, create none
    r.si = dos_offset(name);
  } else {
    r.ax = 0x3D00;
    r.dx = dos_offset(name);
  }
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
  dos_find_close();
  dos_registers r{};
  if (dos_long_names(pattern)) {
    r.ax = 0x714E;
    r.cx = attributes & 0xFF;  // allowed; none required
    r.dx = dos_offset(pattern);
    r.si = 1;                  // times as DOS dates and times
    r.di = dos_offset(find_record);
    if (!dos_ok(&r)) return false;
    find_handle = static_cast<int>(r.ax & 0xFFFF);
    take_long_entry();
    return true;
  }
  r.ax = 0x4E00;
  r.cx = attributes;
  r.dx = dos_offset(pattern);
  if (!dos_ok(&r)) return false;
  take_short_entry();
  return true;
}

bool dos_find_next() {
  dos_registers r{};
  if (find_handle >= 0) {
    r.ax = 0x714F;
    r.bx = static_cast<uint32_t>(find_handle);
    r.si = 1;
    r.di = dos_offset(find_record);
    if (!dos_ok(&r)) return false;
    take_long_entry();
    return true;
  }
  r.ax = 0x4F00;
  if (!dos_ok(&r)) return false;
  take_short_entry();
  return true;
}

void dos_find_close() {
  if (find_handle < 0) return;
  dos_registers r{};
  r.ax = 0x71A1;
  r.bx = static_cast<uint32_t>(find_handle);
  dos_call(&r);
  find_handle = -1;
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

void dos_set_transfer_area(unsigned char* area) {
  dos_registers r{};
  r.ax = 0x1A00;
  r.dx = dos_offset(area);
  dos_call(&r);
}

void dos_set_interrupt_vector(unsigned vector, void (*handler)()) {
  dos_registers r{};
  r.ax = 0x2500 | (vector & 0xFF);
  r.dx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
  dos_call(&r);
}
