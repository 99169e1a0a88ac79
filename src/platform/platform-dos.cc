// SPDX-License-Identifier: MIT
// The MS-DOS host, through INT 21h. DOS has one owner for every file as far as
// a program can tell, no links, sockets, set-id or sticky bits, and decides
// executability by the name's extension. A directory entry holds the size, the
// attributes and a local time in two-second steps; a device such as NUL or CON
// answers to its name in every directory. Names are the argument words as
// given, with a drive letter and either slash.
#include "platform.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include "dos/dos.h"
#include "dos_rules.h"

namespace {

constexpr unsigned attribute_read_only = 0x01;
constexpr unsigned attribute_directory = 0x10;
constexpr unsigned attribute_device = 0x40;
constexpr unsigned attributes_searched = 0x16;  // hidden, system, directory

// The longest name DOS gives back for "truename" (AH=60h).
constexpr size_t canonical_size = 128;

bool has_wildcard(const char* name) {
  for (; *name != '\0'; ++name)
    if (*name == '*' || *name == '?') return true;
  return false;
}

bool ends_with_separator(const char* name) {
  size_t length = strlen(name);
  return length > 0 && (name[length - 1] == '\\' || name[length - 1] == '/');
}

// The fully qualified name DOS makes of a name: drive, root, upper case,
// backslashes, "." and ".." resolved. False for a bad drive or path.
bool canonical_name(const char* name, char* buffer) {
  dos_registers r{};
  r.ax = 0x6000;
  r.si = dos_offset(name);
  r.di = dos_offset(buffer);
  return dos_ok(&r);
}

bool is_root(const char* canonical) {
  return canonical[1] == ':' && canonical[2] == '\\' && canonical[3] == '\0';
}

// A device opened by its name says so through IOCTL: NUL, CON, AUX, PRN,
// COMn, LPTn, and any installed driver's name.
bool is_device(const char* name) {
  const int handle = dos_open_read(name);
  if (handle < 0) return false;
  dos_registers r{};
  r.ax = 0x4400;
  r.bx = static_cast<uint32_t>(handle);
  const bool device = dos_ok(&r) && (r.dx & 0x80) != 0;
  dos_close(handle);
  return device;
}

// Seconds since 1970 of a DOS date and time, taken as they are: DOS keeps
// local time and knows no zone, so two stamps compare correctly.
int64_t seconds_of(unsigned date, unsigned time) {
  int year = 1980 + static_cast<int>(date >> 9);
  const int month = static_cast<int>((date >> 5) & 0x0F);
  const int day = static_cast<int>(date & 0x1F);
  // Days from 1970-01-01 to the date, counting March as the year's first
  // month so that the leap day comes last.
  if (month <= 2) --year;
  const int era_year = year - 1600;  // a multiple of 400 before every DOS date
  const int shifted_month = month > 2 ? month - 3 : month + 9;
  const int day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
  const int days = era_year * 365 + era_year / 4 - era_year / 100 +
                   era_year / 400 + day_of_year - 135080;
  const int seconds = static_cast<int>((time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 +
                                       (time & 0x1F) * 2);
  return static_cast<int64_t>(days) * 86400 + seconds;
}

// The status of a name and its DOS attributes.
int query(const char* name, file_status* status, unsigned* attributes) {
  memset(status, 0, sizeof *status);
  status->type = file_type::other;
  *attributes = 0;
  // A pattern would find some other file; DOS takes names into buffers of
  // 128 bytes, so no longer name is one of its files.
  char canonical[canonical_size];
  if (has_wildcard(name) || strlen(name) >= canonical_size ||
      !canonical_name(name, canonical)) {
    errno = ENOENT;
    return -1;
  }
  if (is_root(canonical)) {
    *attributes = attribute_directory;
    status->type = file_type::directory;
    return 0;
  }
  dos_registers r{};
  r.ax = 0x4E00;
  r.cx = attributes_searched;
  r.dx = dos_offset(canonical);
  if (dos_ok(&r)) {
    *attributes = dos_dta[0x15];
    status->size = static_cast<int64_t>(dos_word(dos_dta + 0x1A) |
                                        (static_cast<uint32_t>(dos_word(dos_dta + 0x1C)) << 16));
    status->modified.seconds = seconds_of(dos_word(dos_dta + 0x18), dos_word(dos_dta + 0x16));
  } else if (is_device(name)) {
    *attributes = attribute_device;
  } else {
    errno = ENOENT;
    return -1;
  }
  if (*attributes & attribute_device) {
    status->type = file_type::character_device;
    status->size = 0;
  } else if (*attributes & attribute_directory) {
    status->type = file_type::directory;
  } else {
    status->type = file_type::regular;
  }
  // "FILE\" names a directory or nothing.
  if (ends_with_separator(name) && status->type != file_type::directory) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

bool is_plain_file(const char* candidate) {
  file_status status;
  unsigned attributes;
  return query(candidate, &status, &attributes) == 0 &&
         status.type != file_type::directory;
}

// Are long file names in use on the drive the name is on? Asked of the system
// (AX=71A0h), which answers only where a long-name layer is loaded.
bool long_names_in_use(const char* name) {
  char root[4] = {'?', ':', '\\', '\0'};
  if (name[0] != '\0' && name[1] == ':') {
    root[0] = name[0];
  } else {
    dos_registers drive{};
    drive.ax = 0x1900;
    dos_call(&drive);
    root[0] = static_cast<char>('A' + (drive.ax & 0xFF));
  }
  char file_system[32];
  dos_registers r{};
  r.ax = 0x71A0;
  r.cx = sizeof file_system;
  r.dx = dos_offset(root);
  r.di = dos_offset(file_system);
  // A DOS without the call leaves AX as it was (7100h) or sets the carry.
  return dos_ok(&r) && (r.ax & 0xFFFF) != 0x7100 && (r.bx & 0x4000) != 0;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  unsigned attributes;
  return query(name, status, &attributes);
}

int platform_lstat(const char* name, file_status* status) {
  return platform_stat(name, status);
}

// DOS has no file numbers: equal canonical names make the same file.
int platform_same_file(const char* first, const char* second) {
  file_status status;
  unsigned attributes;
  char a[canonical_size], b[canonical_size];
  if (query(first, &status, &attributes) != 0 || query(second, &status, &attributes) != 0 ||
      !canonical_name(first, a) || !canonical_name(second, b))
    return -1;
  return strcmp(a, b) == 0 ? 1 : 0;
}

// Read: the file exists. Write: it is not marked read-only (the mark means
// nothing on a directory). Execute: a directory, or a file whose name has an
// executable extension; a device is never a program.
int platform_access(const char* name, access_mode mode) {
  file_status status;
  unsigned attributes;
  if (query(name, &status, &attributes) != 0) return -1;
  bool allowed = true;
  if (mode == access_mode::write)
    allowed = status.type != file_type::regular || !(attributes & attribute_read_only);
  else if (mode == access_mode::execute)
    allowed = status.type == file_type::directory ||
              (status.type == file_type::regular && dos_is_executable_name(name));
  if (allowed) return 0;
  errno = EACCES;
  return -1;
}

// A terminal is the console: a character device that is standard input or
// output of the console (IOCTL bits 0 and 1). NUL, AUX and files are not.
int platform_isatty(int descriptor) {
  if (descriptor < 0 || descriptor > 0xFFFF) return 0;
  dos_registers r{};
  r.ax = 0x4400;
  r.bx = static_cast<uint32_t>(descriptor);
  if (!dos_ok(&r)) return 0;
  return (r.dx & 0x80) != 0 && (r.dx & 0x03) != 0 ? 1 : 0;
}

uint64_t platform_effective_user() { return 0; }

uint64_t platform_effective_group() { return 0; }

char* find_executable(const char* name, char* buffer) {
  return dos_find_program(name, buffer, find_executable_buffer_size, is_plain_file,
                          long_names_in_use(name));
}

bool platform_is_bracket_name(const char* name) {
  return dos_is_bracket_name(name);
}

// Each "\n" leaves as CR LF, as DOS text is written; a bare LF would not
// return the console's cursor.
void platform_write(int descriptor, const output_piece* pieces, int count) {
  if (descriptor < 0 || descriptor > 0xFFFF) return;
  char buffer[128];
  unsigned used = 0;
  for (int i = 0; i < count; ++i) {
    for (size_t k = 0; k < pieces[i].length; ++k) {
      if (used + 2 > sizeof buffer) {
        dos_write(descriptor, buffer, used);
        used = 0;
      }
      if (pieces[i].text[k] == '\n') buffer[used++] = '\r';
      buffer[used++] = pieces[i].text[k];
    }
  }
  dos_write(descriptor, buffer, used);
}

void platform_exit(int status) { dos_exit(status); }
