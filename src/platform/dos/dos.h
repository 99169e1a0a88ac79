// SPDX-License-Identifier: MIT
// The few ways into DOS that the DOS layer needs, and what the start-up code
// leaves behind for it. Everything lives in the program's one segment.
#ifndef TEST_PLATFORM_DOS_DOS_H
#define TEST_PLATFORM_DOS_DOS_H

// Where dos_call (start.S) finds each register in the block below.
#define DOS_REGISTER_AX 0
#define DOS_REGISTER_BX 4
#define DOS_REGISTER_CX 8
#define DOS_REGISTER_DX 12
#define DOS_REGISTER_SI 16
#define DOS_REGISTER_DI 20
#define DOS_REGISTER_FLAGS 24

#ifndef __ASSEMBLER__

#include <stddef.h>
#include <stdint.h>

// Registers in and out of INT 21h; only the low 16 bits of each mean anything
// to DOS. flags holds the flags after the call.
struct dos_registers {
  uint32_t ax, bx, cx, dx, si, di;
  uint32_t flags;
};
static_assert(offsetof(dos_registers, ax) == DOS_REGISTER_AX, "start.S reads AX elsewhere");
static_assert(offsetof(dos_registers, bx) == DOS_REGISTER_BX, "start.S reads BX elsewhere");
static_assert(offsetof(dos_registers, cx) == DOS_REGISTER_CX, "start.S reads CX elsewhere");
static_assert(offsetof(dos_registers, dx) == DOS_REGISTER_DX, "start.S reads DX elsewhere");
static_assert(offsetof(dos_registers, si) == DOS_REGISTER_SI, "start.S reads SI elsewhere");
static_assert(offsetof(dos_registers, di) == DOS_REGISTER_DI, "start.S reads DI elsewhere");
static_assert(offsetof(dos_registers, flags) == DOS_REGISTER_FLAGS,
              "start.S writes the flags elsewhere");

constexpr uint32_t dos_carry = 1;

extern "C" {
void dos_call(dos_registers* registers);
unsigned char dos_far_byte(unsigned segment, unsigned offset);
}

// INT 21h with AX and the other registers as given; true when DOS did not
// report an error (carry clear).
inline bool dos_ok(dos_registers* registers) {
  dos_call(registers);
  return (registers->flags & dos_carry) == 0;
}

// A pointer into this segment as DOS takes it: the offset.
inline uint32_t dos_offset(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The segment that holds the program, its PSP at offset 0.
inline unsigned dos_segment() {
  unsigned short segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// A byte of the PSP, which starts this segment.
inline unsigned char dos_psp_byte(unsigned offset) {
  return *reinterpret_cast<const volatile unsigned char*>(static_cast<uintptr_t>(offset));
}

// A little-endian 16-bit value, as DOS stores them.
inline unsigned dos_word(const unsigned char* bytes) {
  return bytes[0] | (unsigned{bytes[1]} << 8);
}

// True when DOS offers long file names (INT 21h AX=71xxh) on the drive the
// name is on (its drive letter, or the current drive). Asked once per drive
// in a run (AX=71A0h); every call below then uses the long-name form there.
bool dos_long_names(const char* name);

// The fully qualified name DOS makes of a name (AX=7160h with long names,
// else AH=60h): drive, root, backslashes, "." and ".." resolved; upper case
// in 8.3, the long names as stored or typed with long names, or, in the short
// form, the 8.3 alias of each component. False for a bad drive or path.
constexpr unsigned dos_full_form = 0;
constexpr unsigned dos_short_form = 1;
bool dos_truename(const char* name, char* buffer, bool long_names, unsigned form);

// What IOCTL (AX=4400h) says of an open handle; false when it says nothing.
bool dos_device_information(int handle, unsigned* information);
constexpr unsigned dos_is_console_input = 0x01;
constexpr unsigned dos_is_console_output = 0x02;
constexpr unsigned dos_is_device = 0x80;

// Opens an existing file for reading; -1 when it cannot be opened.
int dos_open_read(const char* name);
// Reads up to count bytes; 0 at the end or on an error.
unsigned dos_read(int handle, void* buffer, unsigned count);
void dos_close(int handle);

// An entry of a directory, as the directory search reports it.
struct dos_entry {
  unsigned attributes;
  unsigned time, date;  // DOS's local stamps
  uint32_t size;
  char name[261];       // the long name where long names are in use
  char short_name[13];  // the 8.3 name
};
// The directory search (find-first, find-next): true when an entry was
// found, described in dos_found. dos_find_close ends a search: a long-name
// search holds a handle until then.
bool dos_find_first(const char* pattern, unsigned attributes);
bool dos_find_next();
void dos_find_close();
extern dos_entry dos_found;

// Writes all of the bytes, ignoring errors.
void dos_write(int handle, const void* bytes, unsigned count);

[[noreturn]] void dos_exit(int status);

// Where the directory search leaves its results (AH=1Ah).
void dos_set_transfer_area(unsigned char* area);
// Points an interrupt vector at a handler of this segment (AH=25h).
void dos_set_interrupt_vector(unsigned vector, void (*handler)());

// Where the short-name find-first and find-next leave what they found (the
// PSP's default place would overwrite the command tail): the attributes at
// 0x15, the time at 0x16, the date at 0x18, the size at 0x1A and the name at
// 0x1E.
extern unsigned char dos_dta[128];

// The program's memory between the end of its data and the stack: the
// start-up code keeps the argument words at its bottom and the argument
// vector at its top; what lies between is the heap.
struct dos_memory {
  char* low;   // first free byte above the words
  char* high;  // first byte of the argument vector
};
extern dos_memory dos_free;

#endif  // __ASSEMBLER__

#endif
