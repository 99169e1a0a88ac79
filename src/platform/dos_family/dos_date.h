// SPDX-License-Identifier: MIT
// The time stamps of DOS directory entries: a date and a time of day in two
// 16-bit words, local time in two-second steps. Plain arithmetic, built and
// tested on every host.
#ifndef TEST_PLATFORM_DOS_DATE_H
#define TEST_PLATFORM_DOS_DATE_H

#include <stdint.h>

// Seconds since 1970 of a DOS date (bits 15-9 the year from 1980, 8-5 the
// month, 4-0 the day) and time (bits 15-11 the hour, 10-5 the minute, 4-0 the
// seconds halved), taken as they are: DOS keeps local time and knows no zone,
// so two stamps compare correctly.
int64_t dos_seconds_of(unsigned date, unsigned time);

#endif
