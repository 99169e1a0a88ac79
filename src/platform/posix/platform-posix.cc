// SPDX-License-Identifier: MIT
// The POSIX host: status queries through stat/lstat, access(2), isatty(3).
#include "../platform.h"

#include <signal.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// A narrower off_t or time_t makes stat fail on large or late files, and the
// program would call them missing: such a build must not compile.
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits wide (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide (_TIME_BITS=64)");

namespace {

file_type type_of(mode_t mode) {
  if (S_ISREG(mode)) return file_type::regular;
  if (S_ISDIR(mode)) return file_type::directory;
  if (S_ISCHR(mode)) return file_type::character_device;
  if (S_ISBLK(mode)) return file_type::block_device;
  if (S_ISFIFO(mode)) return file_type::fifo;
  if (S_ISLNK(mode)) return file_type::symbolic_link;
  if (S_ISSOCK(mode)) return file_type::socket;
  return file_type::other;
}

void convert(const struct stat& from, file_status* to) {
  to->type = type_of(from.st_mode);
  to->set_user_id = (from.st_mode & S_ISUID) != 0;
  to->set_group_id = (from.st_mode & S_ISGID) != 0;
  to->sticky = (from.st_mode & S_ISVTX) != 0;
  to->size = static_cast<int64_t>(from.st_size);
  to->owner = from.st_uid;
  to->group = from.st_gid;
#if defined(__APPLE__)
  to->modified = {static_cast<int64_t>(from.st_mtimespec.tv_sec),
                  static_cast<int32_t>(from.st_mtimespec.tv_nsec)};
#else
  to->modified = {static_cast<int64_t>(from.st_mtim.tv_sec),
                  static_cast<int32_t>(from.st_mtim.tv_nsec)};
#endif
  to->time_unknown = false;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  struct stat record;
  if (stat(name, &record) != 0) return -1;
  convert(record, status);
  return 0;
}

int platform_lstat(const char* name, file_status* status) {
  struct stat record;
  if (lstat(name, &record) != 0) return -1;
  convert(record, status);
  return 0;
}

int platform_same_file(const char* first, const char* second) {
  struct stat a, b;
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return -1;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int platform_access(const char* name, access_mode mode) {
  int how = mode == access_mode::read    ? R_OK
            : mode == access_mode::write ? W_OK
                                         : X_OK;
  return access(name, how) == 0 ? 0 : -1;
}

int platform_isatty(int descriptor) { return isatty(descriptor) == 1 ? 1 : 0; }

uint64_t platform_effective_user() { return geteuid(); }

uint64_t platform_effective_group() { return getegid(); }

// A POSIX host has no executable-name extensions: a name is executable as it
// stands or not at all, so the lookup never yields anything.
char* find_executable(const char*, char*) {
  return nullptr;
}

bool platform_is_bracket_name(const char* name) {
  return name[0] == '[' && name[1] == '\0';
}

// One writev for the whole text, the rest of a piece after a short write
// included.
void platform_write(int descriptor, const output_piece* pieces, int count) {
  // A reader that went away, or a file at the size limit (ulimit -f), must not
  // turn the stated exit status into death by SIGPIPE or SIGXFSZ: ignored,
  // they make the write fail instead, and that failure is ignored too. Only
  // the rare paths that print pay for this.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  struct iovec vec[output_piece_limit];
  int used = 0;
  for (int i = 0; i < count && used < output_piece_limit; ++i) {
    if (pieces[i].length == 0) continue;
    vec[used].iov_base = const_cast<char*>(pieces[i].text);
    vec[used].iov_len = pieces[i].length;
    ++used;
  }
  struct iovec* next = vec;
  while (used > 0) {
    ssize_t written = writev(descriptor, next, used);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    auto left = static_cast<size_t>(written);
    while (used > 0 && left >= next->iov_len) {
      left -= next->iov_len;
      ++next;
      --used;
    }
    if (used > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + left;
      next->iov_len -= left;
    }
  }
}

// Nothing of ours waits in a buffer: output leaves through writev at once, and
// the program registers no exit handlers. So the C library's exit work (its
// handlers, flushing stdio) is skipped; it would cost about as much as a whole
// evaluation.
void platform_exit(int status) { _exit(status); }
