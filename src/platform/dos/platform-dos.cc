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

#include "dos.h"
#include "../dos_family/dos_rules.h"

namespace {

constexpr unsigned attribute_read_only = 0x01;
constexpr unsigned attribute_directory = 0x10;
constexpr unsigned attribute_device = 0x40;
constexpr unsigned attributes_searched = 0x16;  // hidden, system, directory

// Room for a name as DOS gives it back: 8.3 paths ("truename", AH=60h) take
// up to 128 bytes, long-name paths (AX=7160h) up to 260 and the zero byte.
constexpr size_t name_size = 261;
constexpr size_t short_path_limit = 128;

// The forms AX=7160h makes of a name.
constexpr unsigned full_form = 0;
constexpr unsigned short_form = 1;

bool ends_with_separator(const char* name) {
  size_t length = strlen(name);
  return length > 0 && (name[length - 1] == '\\' || name[length - 1] == '/');
}

// Long names allow paths of up to 259 characters, but DOSBox-X refuses its
// long-name calls (AX=7160h, 714Eh) for a path of this many or more. Such a
// name is reached through its directory, whose short form is shorter.
constexpr size_t long_call_limit = 256;

// Out of line: code shares the segment with the argument words, and each
// byte of it is one less for them.
__attribute__((noinline)) bool ask_canonical_name(const char* name, char* buffer,
                                                  bool long_names, unsigned form) {
  dos_registers r{};
  r.ax = long_names ? 0x7160 : 0x6000;
  r.cx = form;
  r.si = dos_offset(name);
  r.di = dos_offset(buffer);
  return dos_ok(&r);
}

bool short_name_through_directory(const char* name, char* buffer);

// The fully qualified name DOS makes of a name: drive, root, backslashes,
// "." and ".." resolved; upper case in 8.3, the long names as stored or
// typed with long names (or, in the short form, the 8.3 alias of each
// component). False for a bad drive or path.
bool canonical_name(const char* name, char* buffer, bool long_names, unsigned form) {
  if (ask_canonical_name(name, buffer, long_names, form) &&
      (!long_names || strlen(buffer) < long_call_limit))
    return true;
  return long_names && short_name_through_directory(name, buffer);
}

// Long names drop trailing blanks and dots, as the long-name file systems
// store them ("NOTES.TXT." is NOTES.TXT), and the entry is looked up without
// a trailing backslash ("DIR\" is DIR, a directory or nothing); a root keeps
// its backslash.
void drop_trailing_blanks_and_dots(char* canonical) {
  size_t length = strlen(canonical);
  while (length > 3 && (canonical[length - 1] == ' ' || canonical[length - 1] == '.' ||
                        canonical[length - 1] == '\\'))
    canonical[--length] = '\0';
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

// ASCII-only folding, as DOS compares names; bytes of the code page above
// 127 come back from AH=60h already in DOS's own case.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The last component of a canonical name, where a device's name stands (DOS
// writes "C:/NUL" for one, dosbox "C:\DIR\NUL.TXT").
const char* last_component(const char* canonical) {
  const char* last = canonical;
  for (const char* c = canonical; *c != '\0'; ++c)
    if (is_separator(*c)) last = c + 1;
  return last;
}

bool same_name(const char* a, const char* b) {
  for (; *a != '\0'; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *b == '\0';
}

// The short canonical name of a long name, made through its directory: the
// directory's short canonical name and the 8.3 alias of the entry, found
// (into dos_found) by searching the directory for the names that begin like
// the last component. Not for a last component that DOS resolves itself.
bool short_name_through_directory(const char* name, char* buffer) {
  size_t split = strlen(name);
  while (split > 0 && !is_separator(name[split - 1])) --split;
  const char* leaf = name + split;
  if (leaf[0] == '\0' ||
      (leaf[0] == '.' && (leaf[1] == '\0' || (leaf[1] == '.' && leaf[2] == '\0'))))
    return false;
  // "DIR\.", "C:\.", "C:." and "." name the directory, the root or the
  // current one.
  char directory[name_size];
  memcpy(directory, name, split);
  memcpy(directory + split, ".", 2);
  if (!ask_canonical_name(directory, buffer, true, short_form)) return false;
  size_t used = strlen(buffer);
  if (buffer[used - 1] != '\\') buffer[used++] = '\\';
  const size_t directory_length = used;
  if (directory_length + sizeof dos_found.short_name > name_size) return false;
  for (const char* c = leaf; *c != '\0' && used + 2 < long_call_limit; ++c) buffer[used++] = *c;
  memcpy(buffer + used, "*", 2);
  bool found = dos_find_first(buffer, attributes_searched);
  while (found && !same_name(leaf, dos_found.name) && !same_name(leaf, dos_found.short_name))
    found = dos_find_next();
  dos_find_close();
  memcpy(buffer + directory_length, dos_found.short_name, sizeof dos_found.short_name);
  return found;
}

// Does the entry found bear the 8.3 name DOS makes of the component asked
// for? DOS ends a name at a blank and cuts the base to 8 and the extension
// to 3 characters ("LONGNAME12.TXT" is LONGNAME.TXT); a second dot makes no
// 8.3 name.
bool is_8_3_of(const char* asked, const char* found) {
  char wanted[13];
  size_t used = 0, kept = 0;
  const char* c = asked;
  for (; *c != '\0' && *c != '.' && *c != ' '; ++c)
    if (kept++ < 8) wanted[used++] = *c;
  if (*c == '.') {
    wanted[used++] = *c++;
    kept = 0;
    for (; *c != '\0' && *c != ' '; ++c) {
      if (*c == '.') return false;
      if (kept++ < 3) wanted[used++] = *c;
    }
    if (wanted[used - 1] == '.') --used;  // "NOTES." is NOTES
  }
  wanted[used] = '\0';
  return same_name(wanted, found);
}

// The directory entry of a canonical name, in dos_found. A find-first hit
// counts only when the entry found is the name asked for: a search may
// match other names ("TOOL.EXE .EXE" finds TOOL.EXE).
bool find_entry(const char* canonical, bool long_names) {
  bool found = dos_find_first(canonical, attributes_searched);
  if (found) {
    const char* asked = last_component(canonical);
    found = long_names ? same_name(asked, dos_found.name) ||
                             same_name(asked, dos_found.short_name)
                       : is_8_3_of(asked, dos_found.name);
  }
  dos_find_close();
  return found;
}

// A directory entry that is a regular file, found by its canonical name.
bool is_regular_entry(const char* name, bool long_names) {
  char canonical[name_size];
  if (!canonical_name(name, canonical, long_names, full_form)) return false;
  if (long_names) drop_trailing_blanks_and_dots(canonical);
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
    if ((name[i] != '\\' && name[i] != '/') || is_separator(name[i - 1])) continue;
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
  if (has_wildcard(name) || is_all_blanks(name) ||
      strlen(name) >= (long_names ? name_size - 1 : short_path_limit) ||
      !canonical_name(name, canonical, long_names, full_form) ||
      passes_through_file(name, long_names)) {
    errno = ENOENT;
    return -1;
  }
  if (long_names) drop_trailing_blanks_and_dots(canonical);
  if (is_root(canonical)) {
    *attributes = attribute_directory;
    status->type = file_type::directory;
    return 0;
  }
  if (find_entry(canonical, long_names)) {
    *attributes = dos_found.attributes;
    status->size = static_cast<int64_t>(dos_found.size);
    status->modified.seconds = seconds_of(dos_found.date, dos_found.time);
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
          canonical_name(canonical, short_name, true, short_form))
        memcpy(canonical, short_name, strlen(short_name) + 1);
    }
  }
  const char* x = device ? last_component(a) : a;
  const char* y = device ? last_component(b) : b;
  for (; *x != '\0' && (!device || *x != '.'); ++x, ++y)
    if (fold(*x) != fold(*y)) return 0;
  return *y == '\0' || (device && *y == '.') ? 1 : 0;
}

// Read: the file exists. Write: it is not marked read-only (the mark means
// nothing on a directory). Execute: a directory, or a file whose name has an
// executable extension; a device is never a program. The extension is judged
// on the name DOS opens, which has no blanks ("TOOL.EXE " is TOOL.EXE).
int platform_access(const char* name, access_mode mode) {
  file_status status;
  unsigned attributes;
  char canonical[name_size];
  if (query(name, &status, &attributes, canonical) != 0) return -1;
  bool allowed = true;
  if (mode == access_mode::write)
    allowed = status.type != file_type::regular || !(attributes & attribute_read_only);
  else if (mode == access_mode::execute)
    allowed = status.type == file_type::directory ||
              (status.type == file_type::regular && dos_is_executable_name(canonical));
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
