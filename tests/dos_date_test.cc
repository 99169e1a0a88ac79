// SPDX-License-Identifier: MIT
// The DOS directory entry's time stamp as seconds since 1970.
#include "platform/dos_family/dos_date.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned date_of(unsigned year, unsigned month, unsigned day) {
  return ((year - 1980) << 9) | (month << 5) | day;
}

constexpr unsigned time_of(unsigned hour, unsigned minute, unsigned second) {
  return (hour << 11) | (minute << 5) | (second / 2);
}

TEST(DosSecondsOf, CalendarDatesAndTimes) {
  struct stamp_case {
    unsigned date, time;
    int64_t expected;
  };
  const stamp_case cases[] = {
      {date_of(1980, 1, 1), 0, 315532800},                       // DOS's first day
      {date_of(1980, 1, 1), time_of(0, 0, 2), 315532802},        // two-second steps
      {date_of(1980, 2, 29), 0, 320630400},                      // a leap day
      {date_of(1980, 3, 1), 0, 320716800},                       // the day after it
      {date_of(1999, 12, 31), time_of(23, 59, 58), 946684798},
      {date_of(2000, 2, 29), 0, 951782400},                      // leap: divisible by 400
      {date_of(2000, 3, 1), 0, 951868800},
      {date_of(2024, 7, 15), time_of(13, 45, 30), 1721051130},
      {date_of(2038, 1, 19), time_of(3, 14, 8), 2147483648},     // past 32 bits
      {date_of(2100, 2, 28), 0, 4107456000},                     // 2100 is no leap year
      {date_of(2100, 3, 1), 0, 4107542400},
      {date_of(2107, 12, 31), time_of(23, 59, 58), 4354819198},  // DOS's last second
  };
  for (const stamp_case& c : cases)
    EXPECT_EQ(dos_seconds_of(c.date, c.time), c.expected)
        << "date " << std::hex << c.date << " time " << c.time;
}

// The fields are taken as they are: a later stamp is never a smaller number.
TEST(DosSecondsOf, LaterStampsCompareLater) {
  EXPECT_LT(dos_seconds_of(date_of(2024, 1, 31), time_of(23, 59, 58)),
            dos_seconds_of(date_of(2024, 2, 1), 0));
  EXPECT_LT(dos_seconds_of(date_of(2023, 12, 31), time_of(23, 59, 58)),
            dos_seconds_of(date_of(2024, 1, 1), 0));
  EXPECT_LT(dos_seconds_of(date_of(2024, 5, 5), time_of(10, 59, 58)),
            dos_seconds_of(date_of(2024, 5, 5), time_of(11, 0, 0)));
}

}  // namespace
