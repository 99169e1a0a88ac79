// SPDX-License-Identifier: MIT
#include "query.h"

#include <errno.h>

namespace {

// The two status queries share this wrapper and differ only in the function passed in, so the
// empty-name rule and the retry apply to both alike.
int query_status(int (*query)(const char*, file_status*), const char* name,
                 file_status* status) {
  if (name[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  int result;
  // Only a failure with errno EINTR repeats; success or any other error returns at once, leaving
  // errno from the last attempt for the caller.
  do {
    result = query(name, status);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

int stat_file(const char* name, file_status* status) {
  return query_status(platform_stat, name, status);
}

int lstat_file(const char* name, file_status* status) {
  return query_status(platform_lstat, name, status);
}

int same_file(const char* first, const char* second) {
  if (first[0] == '\0' || second[0] == '\0') return 0;
  int result;
  do {
    result = platform_same_file(first, second);
  } while (result < 0 && errno == EINTR);
  // Folds the platform's answer to 0 or 1, so a -1 from a failed query never reaches callers.
  return result == 1 ? 1 : 0;
}

int access_file(const char* name, access_mode mode) {
  return platform_access(name, mode);
}

int file_mtime(const char* name, file_time* modified) {
  file_status status;
  // status stays local and only its modified field is copied out, so a null modified still serves
  // as a check that a time exists.
  if (stat_file(name, &status) != 0 || status.time_unknown) return 0;
  if (modified != nullptr) *modified = status.modified;
  return 1;
}
