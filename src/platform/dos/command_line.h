// SPDX-License-Identifier: MIT
// The argument vector main receives on DOS, built from the command tail. The
// tail is at most 126 bytes, so "@FILE" brings in the words of a file; words
// holding "*" or "?" become the names they match.
#ifndef TEST_PLATFORM_DOS_COMMAND_LINE_H
#define TEST_PLATFORM_DOS_COMMAND_LINE_H

struct command_line {
  int count;
  char** vector;    // count words, then a null pointer
  char* words_end;  // the first byte above the words
};

// Builds the vector in the memory [low, high): the words grow upwards from
// low, the vector of pointers to them downwards from high. argv[0] is the
// program's path from the environment block at segment environment (0: none);
// tail is the PSP's command tail, 128 bytes, its length byte first. Ends the
// program with "argument list too long" when the memory does not hold it.
command_line command_line_build(char* low, char* high, unsigned environment,
                                const unsigned char* tail);

#endif
