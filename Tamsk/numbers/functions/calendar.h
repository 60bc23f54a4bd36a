// Dates and sexagesimal values as decimal reals: a date is MM.DDYYYY (format
// 0) or DD.MMYYYY (format 1) of kind 3, a time or angle H.MMSS. Day numbers
// count from 1 January 1582 (day 0); the Gregorian dates 15 October 1582
// (day 287) to 31 December 9999 (day 3074610) are valid.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

inline constexpr std::int32_t FirstValidDayNumber = 287;
inline constexpr std::int32_t LastValidDayNumber = 3074610;

bool IsLeapYear(int year);
bool IsValidDate(int day, int month, int year, bool *leap);
bool SplitDateReal(const TBcdReal *x, int *day, int *month, int *year, bool *leap, int format);
// -1 for dates before 15 October 1582.
std::int32_t DayNumber(int day, int month, int year, bool leap);
TErrorCode DateRealToDayNumber(const TBcdReal *x, std::int32_t *dayNumber, int format);
bool DayNumberToDate(std::int32_t dayNumber, int *year, int *month, int *day);
void DayNumberToDateReal(std::int32_t dayNumber, TBcdReal *out, int format);
// 1 Monday .. 7 Sunday, -1 for an invalid date.
int DayOfWeek(const TBcdReal *x, int format);
TErrorCode DatePlusDays(const TBcdReal *x, std::int32_t days, TBcdReal *out, int format);

// Packed date: bits 0-6 day, 7-14 month, 15-30 year, bit 31 leap year.
std::uint32_t PackDate(int day, int month, int year);
// b - a in days (actual, or 30/360 when thirty360), -1 for an invalid date.
std::int32_t DaysBetweenPacked(std::uint32_t a, std::uint32_t b, bool thirty360);

// Sexagesimal conversions.
TErrorCode HMSToSeconds(TBcdReal *out, const TBcdReal *x);
TErrorCode HMSToDegrees(TBcdReal *out, const TBcdReal *x);   // HMS->
TErrorCode HoursToHMS(TBcdReal *out, const TBcdReal *x);     // ->HMS
// Whole hours (negative for a negative x), minutes, whole seconds and the
// fraction of a second (5 decimals), for the sexagesimal display.
void SplitHoursToHMS(const TBcdReal *x, TBcdReal *hours, TBcdReal *minutes, TBcdReal *seconds,
                     TBcdReal *fraction);
