// SPDX-License-Identifier: MIT
#include "dos_access.h"

#include <errno.h>

int dos_access(access_mode mode, file_type type, bool read_only, bool program) {
  bool allowed = true;
  // Read stays allowed: the file is known to exist, so only write and execute are tested further.
  if (mode == access_mode::write)
    allowed = type != file_type::regular || !read_only;
  else if (mode == access_mode::execute)
    allowed = type == file_type::directory || (type == file_type::regular && program);
  if (allowed) return 0;
  errno = EACCES;
  return -1;
}
