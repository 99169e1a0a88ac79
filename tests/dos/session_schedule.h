// SPDX-License-Identifier: MIT
// How a plan's rows are spread over the sessions of an emulator that may
// crash: the rows answered before a crash stand, the rest is tried once more,
// then split in halves down to single rows; the row that was running when a
// session crashed is charged a try, and a row charged tries_per_row times is
// given up. Any other failure ends the schedule at once: it is never retried.
#ifndef TESTS_DOS_SESSION_SCHEDULE_H
#define TESTS_DOS_SESSION_SCHEDULE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

struct dos_answer {
  std::string status;  // the exit status as the runner wrote it
  std::string out;     // standard output
  std::string err;     // standard error
};
using dos_answers = std::map<std::string, dos_answer>;  // by the row's ID

struct session_end {
  enum kind_t { done, crashed, other } kind = other;
  std::string message;  // for other
};

// Runs the plan's lines (each "ID ...") in one session, adding what was
// answered.
using session_runner =
    std::function<session_end(const std::vector<std::string>& lines, dos_answers* answers)>;

constexpr int tries_per_row = 3;

struct schedule_result {
  dos_answers answers;
  std::string failure;                // why the schedule stopped early, if it did
  std::vector<std::string> given_up;  // IDs left without an answer after the crashes
  int sessions = 0;
  int crashes = 0;
};

schedule_result run_in_sessions(const std::vector<std::string>& plan, const session_runner& run);

#endif
