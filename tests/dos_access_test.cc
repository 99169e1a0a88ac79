// SPDX-License-Identifier: MIT
// Access on the DOS family, from the type, the read-only mark and whether the
// name is a program's.
#include "platform/dos_family/dos_access.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace {

TEST(DosAccess, FromTypeMarkAndName) {
  constexpr access_mode r = access_mode::read, w = access_mode::write,
                        x = access_mode::execute;
  struct access_case {
    access_mode mode;
    file_type type;
    bool read_only;
    bool program;
    bool allowed;
  };
  const access_case cases[] = {
      {r, file_type::regular, true, false, true},  // every existing file is read
      {r, file_type::character_device, false, false, true},
      {w, file_type::regular, false, false, true},
      {w, file_type::regular, true, false, false},  // the mark keeps writers out
      {w, file_type::regular, true, true, false},
      {w, file_type::directory, true, false, true},  // but means nothing on a directory
      {w, file_type::character_device, true, false, true},
      {x, file_type::regular, false, true, true},
      {x, file_type::regular, true, true, true},  // the mark is no execute bit
      {x, file_type::regular, false, false, false},
      {x, file_type::directory, false, false, true},
      {x, file_type::character_device, false, true, false},  // a device never runs
      {x, file_type::fifo, false, true, false},
      {x, file_type::other, false, true, false},
  };
  for (const access_case& c : cases) {
    errno = 0;
    const int result = dos_access(c.mode, c.type, c.read_only, c.program);
    EXPECT_EQ(result, c.allowed ? 0 : -1)
        << "mode " << static_cast<int>(c.mode) << " type " << static_cast<int>(c.type)
        << " read-only " << c.read_only << " program " << c.program;
    EXPECT_EQ(errno, c.allowed ? 0 : EACCES);
  }
}

}  // namespace
