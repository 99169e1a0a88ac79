// SPDX-License-Identifier: MIT
#include "fake_platform.h"

#include <cerrno>

// Answers the platform status functions from the global scripted host: each call logs its
// arguments, then takes the front of its queue. stat and lstat share one queue and one call log.
// An empty queue fails as ENOENT, and every failure sets errno and returns -1.
fake_host fake;

namespace {

int answer_stat(const char* name, file_status* status) {
  fake.stat_calls.emplace_back(name);
  if (fake.stat_answers.empty()) {
    errno = ENOENT;
    return -1;
  }
  fake_answer a = fake.stat_answers.front();
  fake.stat_answers.pop_front();
  if (a.error != 0) {
    errno = a.error;
    return -1;
  }
  *status = a.status;
  return 0;
}

}  // namespace

int platform_stat(const char* name, file_status* status) {
  return answer_stat(name, status);
}

int platform_lstat(const char* name, file_status* status) {
  return answer_stat(name, status);
}

int platform_access(const char* name, access_mode) {
  fake.access_calls.emplace_back(name);
  int error = ENOENT;
  if (!fake.access_errors.empty()) {
    error = fake.access_errors.front();
    fake.access_errors.pop_front();
  }
  if (error == 0) return 0;
  errno = error;
  return -1;
}

int platform_same_file(const char* first, const char* second) {
  fake.same_calls.push_back(std::string(first) + "|" + second);
  int answer = -ENOENT;
  if (!fake.same_answers.empty()) {
    answer = fake.same_answers.front();
    fake.same_answers.pop_front();
  }
  // A non-negative entry is the result itself; -EACCES becomes errno EACCES with -1.
  if (answer >= 0) return answer;
  errno = -answer;
  return -1;
}
