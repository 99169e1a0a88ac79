// SPDX-License-Identifier: MIT
#include "session_schedule.h"

#include <cstddef>
#include <deque>

namespace {

// Returns the text before the first blank, or the whole line when it has none.
std::string id_of(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

schedule_result run_in_sessions(const std::vector<std::string>& plan, const session_runner& run) {
  struct batch {
    std::vector<std::string> lines;
    int crashes;  // of sessions that ran this batch
  };
  schedule_result result;
  std::deque<batch> work = {{plan, 0}};
  std::map<std::string, int> charged;
  while (!work.empty()) {
    batch current = std::move(work.front());
    work.pop_front();
    ++result.sessions;
    const session_end end = run(current.lines, &result.answers);
    if (end.kind == session_end::other) {
      result.failure = end.message;
      return result;
    }
    // A finished session's unanswered rows are not retried.
    if (end.kind == session_end::done) continue;  // what is missing stays missing
    ++result.crashes;
    std::vector<std::string> rest;
    for (const std::string& line : current.lines)
      if (result.answers.count(id_of(line)) == 0) rest.push_back(line);
    if (rest.empty()) continue;
    // Rows run in order, so the first unanswered row is the one that was running when the session
    // crashed, and it is charged.
    if (++charged[id_of(rest.front())] >= tries_per_row) {
      result.given_up.push_back(id_of(rest.front()));
      rest.erase(rest.begin());
      if (rest.empty()) continue;
    }
    // A batch's first crash retries its rest whole. A later crash splits the rest into halves,
    // each starting at zero crashes, with the first half run first; for example, five rows become
    // two and then three.
    if (current.crashes == 0 || rest.size() == 1) {
      work.push_front({rest, current.crashes + 1});
    } else {
      const auto half = static_cast<std::ptrdiff_t>(rest.size() / 2);
      work.push_front({std::vector<std::string>(rest.begin() + half, rest.end()), 0});
      work.push_front({std::vector<std::string>(rest.begin(), rest.begin() + half), 0});
    }
  }
  return result;
}
