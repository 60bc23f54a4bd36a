/*
 * Checks the calendar and the hours-minutes-seconds conversions against fixed values and a data
 * file of day numbers. Dates pass through three forms: separate day, month and year, a running day
 * number, and a decimal record whose digits hold the date. The tests go around that circle in both
 * record layouts, format 0 with the month first and format 1 with the day first. The time tests do
 * the same between decimal hours and H.MMSS digits.
 */
#include "Tamsk/numbers/functions/calendar.h"

#include "tests/Tamsk/numbers/functions/date_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Calendar, ValidityAndLeapYears)
{
    // The accepted range runs from 15 October 1582 to 31 December 9999, both included. Inside it
    // the Gregorian century rule decides 29 February: 1600 has one, 1700 does not.
    struct Case {
        int d, m, y;
        bool valid;
    } cases[] = {
        {14, 10, 1582, false}, {15, 10, 1582, true}, {1, 1, 1582, false}, {31, 12, 9999, true},
        {1, 1, 10000, false},  {29, 2, 2024, true},  {29, 2, 2023, false}, {31, 4, 2024, false},
        {0, 5, 2024, false},   {1, 13, 2024, false}, {29, 2, 1600, true},  {29, 2, 1700, false},
    };
    for (const Case &c : cases) {
        bool leap = false;
        EXPECT_EQ(IsValidDate(c.d, c.m, c.y, &leap), c.valid) << c.y << "-" << c.m << "-" << c.d;
    }
    for (int y : {1600, 2000, 2024})
        EXPECT_TRUE(IsLeapYear(y)) << y;
    for (int y : {1700, 1900, 2100, 2023})
        EXPECT_FALSE(IsLeapYear(y)) << y;
}

TEST(Calendar, DayNumbersAndWeekdaysAgreeWithDatetime)
{
    const std::vector<std::string> goldenLines = ReadDataLines("calendar_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing calendar_golden.txt";
    int checked = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream f(line);
        int m, d, y, n, weekday;
        // The file has the month before the day, whereas DayNumber takes the day first.
        f >> m >> d >> y >> n >> weekday;
        ASSERT_EQ(DayNumber(d, m, y, IsLeapYear(y)), n) << line;
        int yy, mm, dd;
        ASSERT_TRUE(DayNumberToDate(n, &yy, &mm, &dd)) << line;
        ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d) << line;
        // Each layout must lead back to the same day number and weekday, so a swap of day and
        // month in only one direction is caught.
        for (int format : {0, 1}) {
            TBcdReal date;
            DayNumberToDateReal(n, &date, format);
            ASSERT_EQ(date.kind, KindDate) << line;
            std::int32_t back = 0;
            ASSERT_EQ(DateRealToDayNumber(&date, &back, format), ErrNone) << line << " " << Text(date);
            ASSERT_EQ(back, n) << line;
            ASSERT_EQ(DayOfWeek(&date, format), weekday) << line;
        }
        ++checked;
    }
    EXPECT_GE(checked, 3000);
}

TEST(Calendar, DateRealsAndDayArithmetic)
{
    TBcdReal r;
    // Day 0 falls on 1 January 1582 by Gregorian counting, which puts 15 October at 273 + 14 =
    // 287, the first valid number. Number 3074611 would be 1 January 10000. Outside these bounds
    // the result is an undefined record.
    DayNumberToDateReal(287, &r, 0);
    EXPECT_EQ(Text(r), "1.01515820000000E1d");
    DayNumberToDateReal(287, &r, 1);
    EXPECT_EQ(Text(r), "1.51015820000000E1d");
    DayNumberToDateReal(286, &r, 0);
    EXPECT_EQ(Text(r), "undef");
    DayNumberToDateReal(3074611, &r, 0);
    EXPECT_EQ(Text(r), "undef");

    // Two failures are kept apart: an invalid starting date returns ErrInvalidInput, while a valid
    // date whose sum leaves the calendar returns ErrNone with an undefined result. The last row
    // adds the largest 32-bit integer, where a plain 32-bit sum would overflow.
    struct Plus {
        const char *date;
        std::int32_t days;
        const char *result;
        TErrorCode code;
    } plus[] = {
        {"10.152024", 30, "1.11420240000000E1d", ErrNone},
        {"12.312024", 1, "1.01202500000000E0d", ErrNone},
        {"12.319999", 1, "undef", ErrNone},
        {"10.151582", -1, "undef", ErrNone},
        {"2.292023", 1, "undef", ErrInvalidInput},
        {"1.012024", 2147483647, "undef", ErrNone},
    };
    for (const Plus &p : plus) {
        const TBcdReal date = Date(p.date);
        EXPECT_EQ(DatePlusDays(&date, p.days, &r, 0), p.code) << p.date;
        EXPECT_EQ(Text(r), p.result) << p.date << " + " << p.days;
    }
    std::int32_t n = 0;
    // The same digits can be valid in one layout only: 10.152024 is 15 October with the month
    // first, but month 15 with the day first. 1.0120241 has a digit after the year, which is
    // refused rather than ignored.
    const TBcdReal badDay = Date("2.292023"), badMonth = Date("10.152024"), tooManyDigits = Date("1.0120241");
    EXPECT_EQ(DateRealToDayNumber(&badDay, &n, 0), ErrInvalidInput);
    EXPECT_EQ(DateRealToDayNumber(&badMonth, &n, 1), ErrInvalidInput) << "month 15";
    EXPECT_EQ(DateRealToDayNumber(&tooManyDigits, &n, 0), ErrInvalidInput);
    const TBcdReal plain = R("1.012000");
    // 1 January 2000 was a Saturday and gives 6; 15 October 2024, a Tuesday, gives 2. An invalid
    // date gives −1.
    EXPECT_EQ(DayOfWeek(&plain, 0), 6) << "a kind-1 value is read as a date too";
    EXPECT_EQ(DayOfWeek(&badDay, 0), -1);
    const TBcdReal oct2024 = Date("10.152024");
    EXPECT_EQ(DayOfWeek(&oct2024, 0), 2);
}

TEST(Calendar, DaysBetween)
{
    EXPECT_EQ(DaysBetweenPacked(PackDate(1, 1, 2024), PackDate(1, 3, 2024), false), 60);
    EXPECT_EQ(DaysBetweenPacked(PackDate(1, 1, 2024), PackDate(1, 3, 2024), true), 60);
    // With the last argument true, months count 30 days and day 31 is taken as 30: 31 January to 1
    // March is 2 × 30 + 1 − 30 = 31, though 30 days really pass. In the 30 January to 31 March row
    // the end day is lowered too, giving 60 instead of 61.
    EXPECT_EQ(DaysBetweenPacked(PackDate(31, 1, 2024), PackDate(1, 3, 2024), true), 31);
    EXPECT_EQ(DaysBetweenPacked(PackDate(1, 3, 2024), PackDate(1, 1, 2024), false), -60);
    EXPECT_EQ(DaysBetweenPacked(PackDate(30, 1, 2024), PackDate(31, 3, 2024), true), 60);
    EXPECT_EQ(DaysBetweenPacked(PackDate(1, 1, 1500), PackDate(1, 3, 2024), false), -1);
}

TEST(Calendar, Sexagesimal)
{
    // The digits after the point are minutes and seconds: 10.3045 is 10 h 30 min 45 s, or 10.5125
    // hours. Minutes above 59 are not refused but carried: 1.75 is 1 h 75 min, so 2.25.
    struct Case {
        const char *hms;
        const char *hours;
    } toHours[] = {
        {"1.3", "1.50000000000000E0"},  {"10.3045", "1.05125000000000E1"}, {"-1.3", "-1.50000000000000E0"},
        {"1.75", "2.25000000000000E0"}, {"2", "2.00000000000000E0"},       {"0", "0.00000000000000E0"},
    };
    TBcdReal r;
    for (const Case &c : toHours) {
        const TBcdReal x = R(c.hms);
        HMSToDegrees(&r, &x);
        EXPECT_EQ(Text12(r), c.hours) << c.hms;
    }
    const TBcdReal date = Date("1.3");
    HMSToDegrees(&r, &date);
    EXPECT_EQ(Text12(r), "1.50000000000000E0") << "a date value reads as positive";

    // The first field is now the expected result and the second the input. 59.99999999999 hours
    // must give 60, not 59.5960.
    Case toHms[] = {
        {"1.3", "1.5"}, {"1.00000000000000E1", "10"}, {"1.007244444404E1", "10.123456789"},
        {"6.0E1", "59.99999999999"}, {"-2.45", "-2.75"},
    };
    for (const Case &c : toHms) {
        const TBcdReal x = R(c.hours);
        HoursToHMS(&r, &x);
        EXPECT_EQ(Text(r), Text(R(c.hms))) << "->HMS " << c.hours;
    }

    // ->HMS then HMS-> returns the hours to 12 digits.
    for (const char *hours : {"1.5", "10.123456789", "-2.75", "359.999", "0.0001", "12345.6789"}) {
        const TBcdReal x = R(hours);
        TBcdReal hms, back;
        HoursToHMS(&hms, &x);
        HMSToDegrees(&back, &hms);
        EXPECT_EQ(Text12(back), Text12(x)) << hours << " -> " << Text(hms);
    }

    TBcdReal h, m, s, q;
    const TBcdReal value = R("10.123456789");
    // The seconds of 10.123456789 hours are 24.4444404; the whole 24 and the fraction come out
    // separately, the fraction to five decimals, 0.44444.
    SplitHoursToHMS(&value, &h, &m, &s, &q);
    EXPECT_EQ(Text(h) + " " + Text(m) + " " + Text(s) + " " + Text12(q),
              "1.00000000000000E1 7.00000000000000E0 2.40000000000000E1 4.44440000000000E-1");
    const TBcdReal tiny = R("0.0001");
    SplitHoursToHMS(&tiny, &h, &m, &s, &q);
    EXPECT_EQ(Text12(q), "3.60000000000000E-1");
    // Rounding the fraction up has to carry through seconds and minutes into the hours, leaving
    // 60, 0 and 0.
    const TBcdReal almost = R("59.99999999999");
    SplitHoursToHMS(&almost, &h, &m, &s, &q);
    EXPECT_EQ(Text(h) + " " + Text(m) + " " + Text(s), "6.00000000000000E1 0.00000000000000E0 0.00000000000000E0");
}
