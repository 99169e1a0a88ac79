// SPDX-License-Identifier: MIT
// The session schedule against a stand-in emulator that crashes on given rows.
#include "session_schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

std::vector<std::string> plan_of(int rows) {
  std::vector<std::string> plan;
  for (int i = 0; i < rows; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "C%05d", i);
    plan.push_back(std::string(id) + " f C:\\TEST.EXE x");
  }
  return plan;
}

// Answers the rows in order; a session crashes when it reaches a row of
// `crashing` while that row has crashes left (-1: always).
struct stand_in {
  std::map<std::string, int> crashing;
  int sessions = 0;

  session_end operator()(const std::vector<std::string>& lines, dos_answers* answers) {
    ++sessions;
    for (const std::string& line : lines) {
      const std::string id = line.substr(0, line.find(' '));
      auto crash = crashing.find(id);
      if (crash != crashing.end() && crash->second != 0) {
        if (crash->second > 0) --crash->second;
        return {session_end::crashed, ""};
      }
      (*answers)[id] = {"0", "", ""};
    }
    return {session_end::done, ""};
  }
};

TEST(SessionSchedule, CrashesAreRetriedUntilEveryRowHasItsAnswerOrIsGivenUp) {
  const struct {
    const char* what;
    int rows;
    std::map<std::string, int> crashing;
    int sessions;
    std::set<std::string> given_up;
  } cases[] = {
      {"no crash: one session", 20, {}, 1, {}},
      {"one crash: the rest once more", 20, {{"C00007", 1}}, 2, {}},
      {"a crash on the first row", 20, {{"C00000", 1}}, 2, {}},
      {"two crashes of one row: the rest split", 20, {{"C00007", 2}}, 4, {}},
      {"a row that always crashes is given up after three", 20, {{"C00007", -1}}, 5,
       {"C00007"}},
      {"two rows that always crash", 20, {{"C00003", -1}, {"C00015", -1}}, 9,
       {"C00003", "C00015"}},
      {"the last row always crashes", 5, {{"C00004", -1}}, 3, {"C00004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stand_in emulator{c.crashing};
    const std::vector<std::string> plan = plan_of(c.rows);
    const schedule_result result =
        run_in_sessions(plan, [&emulator](const std::vector<std::string>& lines,
                                          dos_answers* answers) { return emulator(lines, answers); });
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.sessions, c.sessions);
    EXPECT_EQ(result.sessions, emulator.sessions);
    EXPECT_EQ(std::set<std::string>(result.given_up.begin(), result.given_up.end()),
              c.given_up);
    // Every other row is answered.
    EXPECT_EQ(result.answers.size() + c.given_up.size(), plan.size());
    for (const std::string& id : c.given_up) EXPECT_EQ(result.answers.count(id), 0u);
  }
}

TEST(SessionSchedule, OnlyCrashesAreRetried) {
  // A session that fails otherwise, or whose runner stops early, keeps what
  // it answered; the rest stays missing and fails its rows.
  const session_end ends[] = {{session_end::other, "no marker in time"},
                              {session_end::done, ""}};
  for (const session_end& end : ends) {
    SCOPED_TRACE(end.kind);
    int sessions = 0;
    const schedule_result result = run_in_sessions(
        plan_of(10), [&](const std::vector<std::string>&, dos_answers* answers) {
          ++sessions;
          (*answers)["C00000"] = {"0", "", ""};
          return end;
        });
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(result.failure, end.message);
    EXPECT_EQ(result.answers.size(), 1u);
  }
}

}  // namespace
