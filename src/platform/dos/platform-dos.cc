// SPDX-License-Identifier: MIT
// The MS-DOS host, through INT 21h. DOS has one owner for every file as far as
// a program can tell, no links, sockets, set-id or sticky bits, and decides
// executability by the name's extension. A directory entry holds the size, the
// attributes and a local time in two-second steps; a device such as NUL or CON
// answers to its name in every directory. Names are the argument words as
// given, with a drive letter and either slash. Where DOS offers long file
// names on a name's drive, every question about it uses the long-name calls;
// elsewhere the 8.3 ones.
#include "../platform.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include "../dos_family/dos_access.h"
#include "../dos_family/dos_date.h"
#include "../dos_family/dos_rules.h"
#include "dos.h"

namespace {

constexpr unsigned attribute_read_only = 0x01;
constexpr unsigned attribute_directory = 0x10;
constexpr unsigned attribute_device = 0x40;
constexpr unsigned attributes_searched = 0x16;  // hidden, system, directory

// Room for a name as DOS gives it back: 8.3 paths ("truename", AH=60h) take
// up to 128 bytes, long-name paths (AX=7160h) up to 260 and the zero byte.
constexpr size_t name_size = 261;
constexpr size_t short_path_limit = 128;

// A name that ends in a slash or backslash: "FILE\" names a directory or
// nothing. (The colon of "C:" names the drive's current directory.)
bool ends_with_separator(const char* name) {
  size_t length = strlen(name);
  return length > 0 && dos_is_slash(name[length - 1]);
}

// Long names allow paths of up to 259 characters, but DOSBox-X refuses its
// long-name calls (AX=7160h, 714Eh) for a path of this many or more. Such a
// name is reached through its directory, whose short form is shorter.
constexpr size_t long_call_limit = 256;

bool short_name_through_directory(const char* name, char* buffer);

// The fully qualified name DOS makes of a name (dos_truename), also for a
// long name whose full path is too long for the long-name calls.
bool canonical_name(const char* name, char* buffer, bool long_names, unsigned form) {
  if (dos_truename(name, buffer, long_names, form) &&
      (!long_names || strlen(buffer) < long_call_limit))
    return true;
  return long_names && short_name_through_directory(name, buffer);
}

// Blanks alone name no file, as on Windows; with long names DOS would make
// the current directory of them.
bool is_all_blanks(const char* name) {
  for (; *name == ' '; ++name) {
  }
  return *name == '\0';
}

bool is_root(const char* canonical) {
  return canonical[1] == ':' && canonical[2] == '\\' && canonical[3] == '\0';
}

// A device opened by its name says so through IOCTL: NUL, CON, AUX, PRN,
// COMn, LPTn, and any installed driver's name.
bool is_device(const char* name) {
  const int handle = dos_open_read(name);
  if (handle < 0) return false;
  unsigned information;
  const bool device = dos_device_information(handle, &information) &&
                      (information & dos_is_device) != 0;
  dos_close(handle);
  return device;
}

// The directory entry of a canonical name, in dos_found. A find-first hit
// counts only when the entry found is the name asked for: a search may
// match other names ("TOOL.EXE .EXE" finds TOOL.EXE). ASCII folding is
// enough: bytes of the code page above 127 come back from AH=60h already in
// DOS's own case.
bool find_entry(const char* canonical, bool long_names) {
  bool found = dos_find_first(canonical, attributes_searched);
  if (found) {
    const char* asked = dos_last_component(canonical);
    found = long_names ? dos_same_name(asked, dos_found.name) ||
                             dos_same_name(asked, dos_found.short_name)
                       : dos_is_8_3_of(asked, dos_found.name);
  }
  dos_find_close();
  return found;
}

// The short canonical name of a long name, made through its directory: the
// directory's short canonical name and the 8.3 alias of the entry, found
// (into dos_found) by searching the directory for the names that begin like
// the last component. Not for a last component that DOS resolves itself.
bool short_name_through_directory(const char* name, char* buffer) {
  const char* leaf = dos_last_component(name);
  const size_t split = static_cast<size_t>(leaf - name);
  if (leaf[0] == '\0' ||
      (leaf[0] == '.' && (leaf[1] == '\0' || (leaf[1] == '.' && leaf[2] == '\0'))))
    return false;
  // "DIR\.", "C:\.", "C:." and "." name the directory, the root or the
  // current one.
  char directory[name_size];
  memcpy(directory, name, split);
  memcpy(directory + split, ".", 2);
  if (!dos_truename(directory, buffer, true, dos_short_form)) return false;
  size_t used = strlen(buffer);
  if (buffer[used - 1] != '\\') buffer[used++] = '\\';
  const size_t directory_length = used;
  if (directory_length + sizeof dos_found.short_name > name_size) return false;
  for (const char* c = leaf; *c != '\0' && used + 2 < long_call_limit; ++c) buffer[used++] = *c;
  memcpy(buffer + used, "*", 2);
  bool found = dos_find_first(buffer, attributes_searched);
  while (found && !dos_same_name(leaf, dos_found.name) &&
         !dos_same_name(leaf, dos_found.short_name))
    found = dos_find_next();
  dos_find_close();
  memcpy(buffer + directory_length, dos_found.short_name, sizeof dos_found.short_name);
  return found;
}

// A directory entry that is a regular file, found by its canonical name.
bool is_regular_entry(const char* name, bool long_names) {
  char canonical[name_size];
  if (!canonical_name(name, canonical, long_names, dos_full_form)) return false;
  if (long_names) dos_long_entry_name(canonical);
  return !is_root(canonical) && find_entry(canonical, long_names) &&
         (dos_found.attributes & (attribute_directory | attribute_device)) == 0;
}

// AH=60h resolves "." and ".." on the text alone, so "NOTES.TXT\." would
// become NOTES.TXT. A name that goes through a regular file as if it were a
// directory names nothing; missing directories are left to DOS, which knows
// names such as "\DEV\NUL".
bool passes_through_file(const char* name, bool long_names) {
  char prefix[name_size];
  for (size_t i = 1; name[i] != '\0' && i < name_size; ++i) {
    if (!dos_is_slash(name[i]) || dos_is_separator(name[i - 1])) continue;
    memcpy(prefix, name, i);
    prefix[i] = '\0';
    if (is_regular_entry(prefix, long_names)) return true;
  }
  return false;
}

// The status of a name and its DOS attributes; canonical receives the name
// DOS opens for it.
int query(const char* name, file_status* status, unsigned* attributes,
          char* canonical) {
  memset(status, 0, sizeof *status);
  status->type = file_type::other;
  *attributes = 0;
  // A pattern would find some other file; DOS takes 8.3 names into buffers
  // of 128 bytes and long ones into 260, so no longer name is one of its
  // files.
  const bool long_names = dos_long_names(name);
  if (dos_has_wildcard(name) || is_all_blanks(name) ||
      strlen(name) >= (long_names ? name_size - 1 : short_path_limit) ||
      !canonical_name(name, canonical, long_names, dos_full_form) ||
      passes_through_file(name, long_names)) {
    errno = ENOENT;
    return -1;
  }
  if (long_names) dos_long_entry_name(canonical);
  if (is_root(canonical)) {
    *attributes = attribute_directory;
    status->type = file_type::directory;
    return 0;
  }
  if (find_entry(canonical, long_names)) {
    *attributes = dos_found.attributes;
    status->size = static_cast<int64_t>(dos_found.size);
    status->modified.seconds = dos_seconds_of(dos_found.date, dos_found.time);
  } else if (is_device(name)) {
    *attributes = attribute_device;
  } else {
    errno = ENOENT;
    return -1;
  }
  if (*attributes & attribute_device) {
    status->type = file_type::character_device;
    status->size = 0;
    status->time_unknown = true;  // a device's entry carries no date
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
  char canonical[name_size];
  return query(candidate, &status, &attributes, canonical) == 0 &&
         status.type != file_type::directory;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  unsigned attributes;
  char canonical[name_size];
  return query(name, status, &attributes, canonical);
}

int platform_lstat(const char* name, file_status* status) {
  return platform_stat(name, status);
}

// DOS has no file numbers: a file is known by its canonical name, in any
// letter case; with long names by its short canonical name, which both the
// long name and its 8.3 alias lead to. A device answers to its name in every
// directory and with any extension, so it is known by the name alone: "NUL",
// "nul.txt" and "DIR\NUL" are one file, NUL and CON two.
int platform_same_file(const char* first, const char* second) {
  file_status status[2];
  unsigned attributes;
  char a[name_size], b[name_size];
  if (query(first, &status[0], &attributes, a) != 0 ||
      query(second, &status[1], &attributes, b) != 0)
    return -1;
  const bool device = status[0].type == file_type::character_device;
  if (device != (status[1].type == file_type::character_device)) return 0;
  if (!device) {
    char short_name[name_size];
    char* const names[] = {a, b};
    for (char* canonical : names) {
      if (dos_long_names(canonical) &&
          canonical_name(canonical, short_name, true, dos_short_form))
        memcpy(canonical, short_name, strlen(short_name) + 1);
    }
  }
  // A device's name stands in the last component of its canonical name (DOS
  // writes "C:/NUL" for one, dosbox "C:\DIR\NUL.TXT").
  const char* x = device ? dos_last_component(a) : a;
  const char* y = device ? dos_last_component(b) : b;
  for (; *x != '\0' && (!device || *x != '.'); ++x, ++y)
    if (dos_fold(*x) != dos_fold(*y)) return 0;
  return *y == '\0' || (device && *y == '.') ? 1 : 0;
}

// The extension is judged on the name DOS opens, which has no blanks
// ("TOOL.EXE " is TOOL.EXE).
int platform_access(const char* name, access_mode mode) {
  file_status status;
  unsigned attributes;
  char canonical[name_size];
  if (query(name, &status, &attributes, canonical) != 0) return -1;
  return dos_access(mode, status.type, (attributes & attribute_read_only) != 0,
                    dos_is_executable_name(canonical));
}

// A terminal is the console: a character device that is standard input or
// output of the console (IOCTL bits 0 and 1). NUL, AUX and files are not.
int platform_isatty(int descriptor) {
  if (descriptor < 0 || descriptor > 0xFFFF) return 0;
  unsigned information;
  if (!dos_device_information(descriptor, &information)) return 0;
  return (information & dos_is_device) != 0 &&
                 (information & (dos_is_console_input | dos_is_console_output)) != 0
             ? 1
             : 0;
}

uint64_t platform_effective_user() { return 0; }

uint64_t platform_effective_group() { return 0; }

char* find_executable(const char* name, char* buffer) {
  return dos_find_program(name, buffer, find_executable_buffer_size, is_plain_file,
                          dos_long_names(name));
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
