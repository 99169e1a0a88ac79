// SPDX-License-Identifier: MIT
// A scripted host for the status queries: each call takes the next scripted
// answer, so interruptions and failures can be injected.
#ifndef TEST_SUPPORT_FAKE_PLATFORM_H
#define TEST_SUPPORT_FAKE_PLATFORM_H

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

struct fake_answer {
  int error;  // 0: success with status; otherwise the errno of a failure
  file_status status{};
};

struct fake_host {
  std::deque<fake_answer> stat_answers;  // shared by stat and lstat
  std::vector<std::string> stat_calls;
  std::deque<int> access_errors;  // 0: allowed
  std::vector<std::string> access_calls;
  std::deque<int> same_answers;  // 1 or 0, or a negated errno for a failure
  std::vector<std::string> same_calls;  // both names of each call, "a|b"
};

// The host the fake platform functions answer from; reset it in each test.
extern fake_host fake;

#endif
