// SPDX-License-Identifier: MIT
// The second DOS of the tests: DOSBox-X, as WebAssembly under Node, started
// by tests/dos/dosbox_x/driver.js. The plan and its rows are the dosbox
// test's; this unit starts the sessions, survives the emulator's known crash,
// and says which rows answer otherwise there, and why.
#ifndef TESTS_DOS_EMULATOR_DOSBOX_X_H
#define TESTS_DOS_EMULATOR_DOSBOX_X_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "session_schedule.h"

// Runs the plan's lines ("ID MODE PROGRAM TAIL", as DOSRUN.EXE reads them)
// with the files of `drive_c` as C: (FAT.IMG there, if any, as A:), with
// long file names on or off. Returns the answers by ID; a row that never got
// one is missing (the log says why). `failure` says why the check could not
// run at all.
std::map<std::string, dos_answer> dosbox_x_run(const std::filesystem::path& drive_c,
                                               const std::vector<std::string>& plan,
                                               bool long_names, std::string* failure);

// A row of the dosbox tables that answers otherwise under DOSBox-X.
struct emulator_difference {
  const char* label;   // the row's label in dos_test.cc
  int long_names;      // -1 either mode, 0 without long names, 1 with them
  int status;          // the answer there; skipped: not comparable at all
  const char* reason;
};
constexpr int skipped = -2;

// The difference for a row, or null when it answers as under dosbox.
const emulator_difference* dosbox_x_difference(const std::string& label, bool long_names);

#endif
