// SPDX-License-Identifier: MIT
// The only interface between the evaluator and the host. Everything the program
// knows about files, terminals, users and its own output comes through here, so
// another host needs a new implementation of this header, in a folder of its
// own beside this file with the host.cmake that names it (README: "Adding a
// platform").
#ifndef TEST_PLATFORM_PLATFORM_H
#define TEST_PLATFORM_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

enum class file_type : unsigned char {
  other,
  regular,
  directory,
  character_device,
  block_device,
  fifo,
  symbolic_link,
  socket,
};

// Modification time at the host's full resolution.
struct file_time {
  int64_t seconds;
  int32_t nanoseconds;
};

// What a status query tells about one file, in host-neutral terms.
struct file_status {
  file_type type;
  bool set_user_id;
  bool set_group_id;
  bool sticky;
  int64_t size;
  uint64_t owner;
  uint64_t group;
  file_time modified;
  // True when the host knows no modification time for the file (a device
  // or pipe): -nt and -ot then treat it as a file that cannot be
  // examined. A zeroed status has a time.
  bool time_unknown;
};

enum class access_mode : unsigned char { read, write, execute };

// Status queries: 0 on success; -1 with errno set on failure. platform_stat
// follows symbolic links, platform_lstat does not.
int platform_stat(const char* name, file_status* status);
int platform_lstat(const char* name, file_status* status);

// Identity, asked apart from the status because only -ef needs it and some
// hosts must open a file to learn it. 1 when both names denote one file (links
// followed, as platform_stat does), 0 when they denote two, -1 with errno set
// when either cannot be examined.
int platform_same_file(const char* first, const char* second);

// 0 when the process may access the file in the given way, -1 otherwise.
int platform_access(const char* name, access_mode mode);

int platform_isatty(int descriptor);
uint64_t platform_effective_user();
uint64_t platform_effective_group();

// Resolves a command name to an existing file that is not a directory by the
// host's executable-name rule; no command search path is consulted. The result is written to buffer, never more than find_executable_buffer_size
// bytes; returns buffer, or null when nothing was found. Windows looks up
// names of up to 259 UTF-16 units, each up to three bytes as the program
// carries them, plus a four-character extension and the terminator.
#ifdef _WIN32
constexpr size_t find_executable_buffer_size = 259 * 3 + 4 + 1;
#else
constexpr size_t find_executable_buffer_size = 512;
#endif
char* find_executable(const char* name, char* buffer);

// True when the invocation name selects the bracket form.
bool platform_is_bracket_name(const char* name);

struct output_piece {
  const char* text;
  size_t length;
};

// The most pieces one call takes: each caller writes one line of a few pieces
// (a diagnostic has five), which the POSIX layer hands over in one writev.
constexpr int output_piece_limit = 8;

// Writes the pieces, at most output_piece_limit of them, in order to the
// descriptor. Write errors (a closed or full output, a reader that went away)
// are ignored: the caller's exit status stands.
void platform_write(int descriptor, const output_piece* pieces, int count);

[[noreturn]] void platform_exit(int status);

#endif
