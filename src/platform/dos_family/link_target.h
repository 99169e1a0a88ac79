// SPDX-License-Identifier: MIT
// Where a symbolic link or a junction of Windows leads, read from the link's
// own reparse data as the file system hands it out (the documented
// REPARSE_DATA_BUFFER). Plain text and arithmetic, so it is tested on every
// host; the Windows layer reads the data and asks for the name this gives.
//
// The target is taken the way Windows takes it when it opens the link, not
// the way it takes a name typed by a user: a relative target continues from
// the folder that holds the link, "." and ".." are dropped and climb one
// folder (never above the drive, the share or the volume), and nothing else
// of the text changes (trailing dots and blanks stay, a device name is a file
// name, "/" is no separator). An absolute target names a drive, a share or a
// volume through "\??\", "\GLOBAL??\" or "\DosDevices\".
#ifndef TEST_PLATFORM_LINK_TARGET_H
#define TEST_PLATFORM_LINK_TARGET_H

#include <stddef.h>

#include "wtf8.h"

enum class link_result : unsigned char {
  target,      // out holds the name to look up next
  not_a_link,  // a reparse point of another kind: its attributes are its own
  no_file,     // a link that leads to no file on a volume, or broken data
  too_long,    // the name to look up does not fit out
};

// The target of the link named link (a full name as the layer asks for it:
// "C:\dir\link", "\\server\share\link" or "\\?\" and a drive, "UNC\" or
// "Volume{...}"; separators after the link's own name are kept after its
// target), from data, the first size bytes of its reparse data. The target
// goes to out (out_size units, terminator included) as a "\\?\" name, to be
// asked exactly as written; out must not overlap link. Nothing outside the
// first size bytes of data is read, whatever the data claims.
link_result link_target(const wide_unit* link, const unsigned char* data, size_t size,
                        wide_unit* out, size_t out_size);

#endif
