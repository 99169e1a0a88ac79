// SPDX-License-Identifier: MIT
// How the case table reaches a program built for another host: how the
// program is started, which rows it can run, and how its names are spelled.
//
//   native  this host runs it: every row, names as the row gives them
//   qemu    user-mode emulation: this host's files, so every row runs, and
//           the invocation name is passed on unchanged
//   wine    Windows: none of this host's files, only the names "test" and
//           "[" ("[.exe" beside the program), and the program sees its own
//           path on drive Z: as its name
//   dos     dosbox: none of this host's files, only the name "test", seen
//           as the path DOS gives; no bracket form, since a DOS file name
//           cannot hold "[" (dosbox refuses it on host folders too)
#ifndef TEST_SUPPORT_FOREIGN_HOST_H
#define TEST_SUPPORT_FOREIGN_HOST_H

#include <string>
#include <vector>

#include "cli_cases.h"

enum class host_kind { native, qemu, wine, dos };

struct foreign_host {
  host_kind kind = host_kind::native;
  std::string emulator;  // qemu-*-static or wine, as a path
  std::string root;      // qemu: the target's system library (its -L)
};

// TEST_FOREIGN_HOST (qemu or wine; unset: native), TEST_EMULATOR and
// TEST_EMULATOR_ROOT.
foreign_host foreign_host_from_environment();

// Why a row is left out, or that it runs.
enum class row_fit { runs, host_files, invocation_name, bracket_form };

// A row as the host runs it: the file started for it, the name the program
// sees, and the output and message expected under that name.
struct row_plan {
  row_fit fit = row_fit::runs;
  std::string file;
  std::string name;
  std::string out;
  std::string err;
};

// `program` is the program's path as this host names it (dos: as DOS names it).
row_plan plan_row(const foreign_host& host, const std::string& program, const cli_case& row);

// The command that starts `file` with `argv`, argv[0] the invocation name
// wanted: spawn_program(command.path, command.argv).
struct foreign_command {
  std::string path;
  std::vector<std::string> argv;
};
foreign_command foreign_start(const foreign_host& host, const std::string& file,
                              const std::vector<std::string>& argv);

// The name a Windows program sees under wine for a path of this host: the
// path on drive Z:, with backslashes.
std::string wine_name(const std::string& path);

#endif
