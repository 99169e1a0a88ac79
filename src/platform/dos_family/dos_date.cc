// SPDX-License-Identifier: MIT
#include "dos_date.h"

int64_t dos_seconds_of(unsigned date, unsigned time) {
  int year = 1980 + static_cast<int>(date >> 9);
  const int month = static_cast<int>((date >> 5) & 0x0F);
  const int day = static_cast<int>(date & 0x1F);
  // Days from 1970-01-01 to the date, counting March as the year's first
  // month so that the leap day comes last.
  if (month <= 2) --year;
  const int era_year = year - 1600;  // a multiple of 400 before every DOS date
  const int shifted_month = month > 2 ? month - 3 : month + 9;
  const int day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
  const int days = era_year * 365 + era_year / 4 - era_year / 100 +
                   era_year / 400 + day_of_year - 135080;
  const int seconds = static_cast<int>((time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 +
                                       (time & 0x1F) * 2);
  return static_cast<int64_t>(days) * 86400 + seconds;
}
