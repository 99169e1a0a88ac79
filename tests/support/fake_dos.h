// SPDX-License-Identifier: MIT
// A stand-in for the DOS calls the command-line builder makes, so that it runs
// on the host: files that "@FILE" opens, directory entries that wildcards
// find, the environment block that holds the program's path, and standard
// error. dos_exit throws fake_dos_exit.
#ifndef TEST_SUPPORT_FAKE_DOS_H
#define TEST_SUPPORT_FAKE_DOS_H

#include <string>
#include <vector>

struct fake_dos_file {
  std::string name;
  std::string bytes;
  // A device that never reaches its end: every read hands back bytes, taken
  // from `bytes` over and over (zero bytes when it is empty).
  bool endless = false;
};

struct fake_dos {
  std::vector<fake_dos_file> files;  // opened by name, letter case ignored
  // What find-first and find-next report, in this order: names with the
  // directory part of the pattern they answer to ("SUB\B.TXT").
  std::vector<std::string> entries;
  // The environment block: strings, an empty one, a count and the path.
  std::string environment;
  unsigned read_limit = 0xFFFF;  // the most one read hands back
  // Without long names a pattern matches as the 8.3 search does: "*" fills
  // the name part or the extension alone.
  bool long_names = true;
  std::string standard_error;
  int open_handles = 0;
};

extern fake_dos fake_dos_state;

// Starts afresh: no files, no entries, the environment of a program run as
// C:\TEST.EXE.
void fake_dos_reset();

// The environment block DOS builds for a program at path.
std::string fake_dos_environment(const std::string& path);

struct fake_dos_exit {
  int status;
};

#endif
