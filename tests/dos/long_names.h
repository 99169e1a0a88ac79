// SPDX-License-Identifier: MIT
// Rows about long file names and the files they name, for every DOS of the
// tests: dosbox and DOSBox-X without long names, DOSBox-X with them.
#ifndef TESTS_DOS_LONG_NAMES_H
#define TESTS_DOS_LONG_NAMES_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Rows about long file names, run under every DOS of the tests: the answer
// without long names (dosbox, DOSBox-X with lfn=false) and with them.
struct long_name_row {
  const char* tail;
  int without;
  int with;
};
extern const long_name_row long_name_rows[];
extern const std::size_t long_name_row_count;

// Rows about files whose full paths (drive and root included) are 250 to 259
// characters, the most long names allow, at the root and in a directory;
// every file test and -ef must find them where long names are offered. At
// the root a path ends at 258: one more is a name of 256, longer than any
// long name.
struct long_path_row {
  std::string label;
  std::vector<std::string> words;
  int without;
  int with;
  bool raw;  // the words go unquoted: a wildcard, or "@FILE"
};
std::vector<long_path_row> long_path_rows();

// Adds the long-named files those rows use to the directory that becomes C:.
void make_long_name_fixture(const std::filesystem::path& drive_c);

#endif
