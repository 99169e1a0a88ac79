// SPDX-License-Identifier: MIT
#include "dos_rules.h"

#include <string.h>

const char* const dos_executable_extensions[dos_extension_count] = {
    ".com", ".exe", ".bat", ".btm", ".sh", ".ksh", ".pl", ".sed"};

const char* const dos_device_names[dos_device_count] = {
    "nul",  "con",  "conin$", "conout$", "aux",  "prn",  "com1", "com2",
    "com3", "com4", "com5",   "com6",    "com7", "com8", "com9", "lpt1",
    "lpt2", "lpt3", "lpt4",   "lpt5",    "lpt6", "lpt7", "lpt8", "lpt9"};

namespace {

// Only the text side is folded, so suffix must already be lower case, as every entry of both
// tables is: "TOOL.EXE" matches ".exe", but a suffix ".EXE" would match nothing.
bool ends_with_folded(const char* text, size_t length, const char* suffix) {
  size_t suffix_length = strlen(suffix);
  if (suffix_length > length) return false;
  const char* tail = text + (length - suffix_length);
  for (size_t i = 0; i < suffix_length; ++i)
    if (dos_fold(tail[i]) != suffix[i]) return false;
  return true;
}

// Length of name, or limit when it has limit characters or more; never reads
// past the limit.
size_t bounded_length(const char* name, size_t limit) {
  size_t length = 0;
  while (length < limit && name[length] != '\0') ++length;
  return length;
}

}  // namespace

bool dos_is_executable_name(const char* name) {
  size_t length = strlen(name);
  for (const char* extension : dos_executable_extensions)
    if (ends_with_folded(name, length, extension)) return true;
  return false;
}

char* dos_find_executable(const char* name, char* buffer,
                          size_t buffer_size, dos_file_query is_file) {
  size_t length = bounded_length(name, dos_name_limit);
  // A length equal to the limit means the name reached it; bounded_length stopped there, so a
  // longer name is never measured to its end.
  if (length == 0 || length >= dos_name_limit) return nullptr;
  return dos_try_extensions(name, length, buffer, buffer_size, is_file);
}

char* dos_try_extensions(const char* name, size_t length, char* buffer,
                         size_t buffer_size, dos_file_query is_file) {
  // The extensions first, then the name as given.
  for (int i = 0; i <= dos_extension_count; ++i) {
    // The extra pass with "" tries the bare name after all the extensions.
    const char* extension = i < dos_extension_count ? dos_executable_extensions[i] : "";
    size_t extension_length = strlen(extension);
    // The >= keeps a byte for the terminator: with buffer_size 8, "tool" plus ".com" is skipped.
    // The loop goes on, because a shorter extension, such as ".sh" or the empty one, may still
    // fit.
    if (length + extension_length >= buffer_size) continue;  // no room for it
    memcpy(buffer, name, length);
    // The + 1 copies the extension's terminator, so the candidate ends there.
    memcpy(buffer + length, extension, extension_length + 1);
    if (is_file(buffer)) return buffer;
  }
  return nullptr;
}

bool dos_is_bracket_name(const char* name) {
  const char* last = dos_last_component(name);
  size_t length = strlen(last);
  // Only one ".exe" is removed: "[.exe.exe" keeps length 5 and fails.
  if (ends_with_folded(last, length, ".exe")) length -= 4;
  return length == 1 && last[0] == '[';
}

char* dos_find_program(const char* name, char* buffer, size_t buffer_size,
                       dos_file_query is_file, bool long_names) {
  size_t length = bounded_length(name, dos_name_limit);
  if (length >= dos_name_limit) return nullptr;
  bool has_extension = false;
  for (size_t i = 0; i < length; ++i) {
    // A separator clears the flag, so a dot in a directory, as in "dir.d\tool", does not count as
    // the name's extension.
    if (dos_is_separator(name[i])) has_extension = false;
    else if (name[i] == '.') has_extension = true;
  }
  if (long_names || !has_extension)
    return dos_find_executable(name, buffer, buffer_size, is_file);
  if (length >= buffer_size) return nullptr;
  // Here length is below the limit, so name[length] is its terminator and the + 1 copies it.
  memcpy(buffer, name, length + 1);
  return is_file(buffer) ? buffer : nullptr;
}

int dos_device_index(const char* name) {
  size_t length = strlen(name);
  for (int i = 0; i < dos_device_count; ++i)
    if (strlen(dos_device_names[i]) == length &&
        ends_with_folded(name, length, dos_device_names[i]))
      return i;
  return -1;
}

bool dos_same_name(const char* a, const char* b) {
  // Where b ends first, its '\0' differs from the fold of a's nonzero byte, so b is never read
  // past its end.
  for (; *a != '\0'; ++a, ++b)
    if (dos_fold(*a) != dos_fold(*b)) return false;
  return *b == '\0';
}

bool dos_has_wildcard(const char* name) {
  for (; *name != '\0'; ++name)
    if (*name == '*' || *name == '?') return true;
  return false;
}

size_t dos_without_trailing_dots_and_blanks(const char* text, size_t floor, size_t length) {
  while (length > floor && (text[length - 1] == '.' || text[length - 1] == ' ')) --length;
  return length;
}

void dos_long_entry_name(char* canonical) {
  constexpr size_t root_length = 3;  // "C:\"
  size_t length = strlen(canonical);
  // Dots and blanks and a single backslash are stripped in turn: "C:\DIR\NOTES.TXT. \" loses the
  // "\" first, then ". ", and stops at "T". At "C:\" (length 3) it stops and the root keeps its
  // backslash.
  for (;;) {
    length = dos_without_trailing_dots_and_blanks(canonical, root_length, length);
    if (length <= root_length || canonical[length - 1] != '\\') break;
    --length;
  }
  canonical[length] = '\0';
}

bool dos_is_8_3_of(const char* asked, const char* found) {
  // 13 bytes hold 8 base characters, the dot, 3 extension characters and the terminator.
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
    // The last stored byte is the dot only when no extension character followed it.
    if (wanted[used - 1] == '.') --used;  // "NOTES." is NOTES
  }
  wanted[used] = '\0';
  return dos_same_name(wanted, found);
}
