// SPDX-License-Identifier: MIT
// Name rules of the DOS family of hosts: Windows and MS-DOS. There names are
// compared without regard to ASCII letter case, a file is a program because of
// its name's extension, not because of a permission bit, and the command name
// may be given with or without that extension. The rules are plain text
// handling, so they build and are tested on every host; only the question
// "does this file exist" comes from the host that uses them.
#ifndef TEST_PLATFORM_DOS_RULES_H
#define TEST_PLATFORM_DOS_RULES_H

#include <stddef.h>

// The directory separators: either slash.
template <typename Unit>
constexpr bool dos_is_slash(Unit c) {
  return c == Unit{'\\'} || c == Unit{'/'};
}

// The characters that end a component of a name: either slash, and the colon
// after a drive letter ("C:NAME" is NAME on drive C).
template <typename Unit>
constexpr bool dos_is_separator(Unit c) {
  return dos_is_slash(c) || c == Unit{':'};
}

// ASCII-only case folding, as the family compares names: file names are bytes
// in the host's code page (or UTF-16 units), and only ASCII letters fold.
template <typename Unit>
constexpr Unit dos_fold(Unit c) {
  return c >= Unit{'A'} && c <= Unit{'Z'} ? static_cast<Unit>(c - Unit{'A'} + Unit{'a'}) : c;
}

// An ASCII letter, such as names a drive ("C:", "d:").
template <typename Unit>
constexpr bool dos_is_letter(Unit c) {
  return dos_fold(c) >= Unit{'a'} && dos_fold(c) <= Unit{'z'};
}

// The last component of a name: what follows its last separator.
template <typename Unit>
const Unit* dos_last_component(const Unit* name) {
  const Unit* last = name;
  for (const Unit* c = name; *c != Unit{0}; ++c)
    if (dos_is_separator(*c)) last = c + 1;
  return last;
}

// True when the two names are equal but for the letter case of ASCII letters.
bool dos_same_name(const char* a, const char* b);

// True when the name holds "*" or "?", which DOS takes as wildcards.
bool dos_has_wildcard(const char* name);

// The length of the first length bytes of text without the dots and blanks
// that end them, never less than floor: the family drops them from the end of
// a name when it opens one ("NOTES.TXT. " is NOTES.TXT).
size_t dos_without_trailing_dots_and_blanks(const char* text, size_t floor, size_t length);

// A fully qualified long name ("C:\\DIR\\NOTES.TXT. \\") as its directory entry
// is looked up: without the blanks and dots that end it, as the long-name file
// systems store names, and without a trailing backslash; a root keeps its
// backslash.
void dos_long_entry_name(char* canonical);

// Does a directory entry found under the 8.3 name "found" bear the 8.3 name
// that DOS makes of the component "asked"? DOS ends a name at a blank and
// cuts the base to 8 and the extension to 3 characters ("LONGNAME12.TXT" is
// LONGNAME.TXT), in any letter case; a second dot makes no 8.3 name.
bool dos_is_8_3_of(const char* asked, const char* found);

// The executable extensions, in the order the lookup tries them.
constexpr int dos_extension_count = 8;
extern const char* const dos_executable_extensions[dos_extension_count];

// Names this long or longer are never resolved: no path of the host is that
// long, and the limit keeps every candidate well inside the lookup's buffer.
constexpr size_t dos_name_limit = 260;

// True when the name ends with one of the executable extensions, in any letter
// case ("TOOL.Exe" does, "tool.exe.txt" and "exe" do not).
bool dos_is_executable_name(const char* name);

// Answers whether a candidate name denotes an existing file that is not a
// directory.
using dos_file_query = bool (*)(const char* candidate);

// Resolves a command name: the name with each executable extension appended,
// in order, then the name itself; the first candidate for which is_file holds
// is copied to buffer (buffer_size bytes, terminator included) and buffer is
// returned. Returns null, with nothing asked, for the empty name (no name
// denotes a file; ".exe" alone is some other file's name) and for a name of
// dos_name_limit characters or more, and never writes a candidate that would
// not fit. Long file names are assumed, so the extensions are tried even when
// the name already has one ("a.b" tries "a.b.com" first).
char* dos_find_executable(const char* name, char* buffer,
                          size_t buffer_size, dos_file_query is_file);

// The candidates of dos_find_executable for the first length bytes of name,
// without its limits: for a host that measures and trims names its own way.
char* dos_try_extensions(const char* name, size_t length, char* buffer,
                         size_t buffer_size, dos_file_query is_file);

// True when the invocation name selects the bracket form: its last component
// (after the last '/', '\\' or ':'), without one final ".exe" in any letter
// case, is "[". So "[", "[.exe" and "C:\\bin\\[.EXE" do; "[[", "x[.exe" and
// "[.exe.exe" do not.
bool dos_is_bracket_name(const char* name);

// The lookup as MS-DOS itself makes it (the DOS layer's -x lookup; Windows
// uses dos_try_extensions): without long file names, a name whose
// last component (after the last '/', '\\' or ':') already has a "." is only
// tried as it stands; with long file names in use, as dos_find_executable.
// The same limits, buffer rules and result as dos_find_executable.
char* dos_find_program(const char* name, char* buffer, size_t buffer_size,
                       dos_file_query is_file, bool long_names);

// The device names of the DOS family, reserved in every directory: "NUL",
// "CON", "CONIN$", "CONOUT$", "AUX", "PRN", "COM1" to "COM9", "LPT1" to
// "LPT9", in that order (kept in lower case).
constexpr int dos_device_count = 24;
extern const char* const dos_device_names[dos_device_count];

// The position of name in dos_device_names when it is one of them whole, in
// any letter case; -1 otherwise ("nul" and "Com7" are, "NUL.txt", "COM0",
// "COM10" and "NUL " are not: which spellings Windows reduces to the device
// is its own business).
int dos_device_index(const char* name);

#endif
