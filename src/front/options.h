// SPDX-License-Identifier: MIT
// The standard options "--help" and "--version", honoured only as the lone
// operand.
#ifndef TEST_FRONT_OPTIONS_H
#define TEST_FRONT_OPTIONS_H

// An option that takes no value. In a table no name is a prefix of another,
// so each name is also an unambiguous prefix of itself.
struct long_option {
  const char* name;
  int val;
};

extern const long_option long_option_table[];
extern const char version_text[];

// The value of the table entry that the word names, in the manner of a
// long-option parser: "--" followed by the whole name or a prefix of it that
// no other name shares. 0 for anything else, "=VALUE" included.
int match_long_option(const char* word, const long_option* table);

// With count == 2 and a standard option as vector[1], prints the usage text
// (through usage, which ends the program) or "COMMAND - VERSION" and ends the
// program with status 0. Otherwise returns and changes nothing.
void handle_standard_options(int count, char* const* vector,
                             const char* command_name, const char* version,
                             void (*usage)(int status));

// Writes the usage text to standard output and ends the program with status.
[[noreturn]] void print_usage(int status);

#endif
