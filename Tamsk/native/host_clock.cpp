/*
 * Answers the firmware's questions about time, battery, keys, LEDs and annunciators from
 * process-wide state. Time and battery go through g_source, where a null function falls back to
 * the PC's own. The calendar clock itself is not stored: GetTime and GetDate add offsets to the
 * local time at each call, and SetTime and SetDate store only differences from it. GetDate also
 * needs the day carry that GetTime returns.
 */
#include "Tamsk/native/host_clock.h"

#include "Tamsk/toolboxes/ui_string_source.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

namespace {

using TSteady = std::chrono::steady_clock;

// Read once while static data are initialised, before any firmware runs.
const TSteady::time_point g_start = TSteady::now();

std::uint64_t SystemTicks()
{
    // The steady clock does not jump when the PC's time is set.
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             TSteady::now() - g_start)
                             .count());
}

std::int64_t SystemUnixTime()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SystemLocalTime(TLocalTime &now)
{
    // One reading serves both the calendar fields and the milliseconds, so they belong to the same
    // instant.
    auto point = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(point);
    std::tm local{};
    localtime_r(&t, &local);
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    now.millisecond = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                              point.time_since_epoch())
                              .count() %
                          1000);
}

// The charge of the first system battery, 255 when there is none.
int SystemBatteryPercent()
{
    std::ifstream file("/sys/class/power_supply/BAT0/capacity");
    int percent = -1;
    if (file >> percent && percent >= 0 && percent <= 100)
        return percent;
    return 255;
}

THostSource g_source;
std::int32_t g_ownClockOffset = 0, g_ownDateOffset = 0;
// Neither pointer is ever null, so the offsets are read without a check.
std::int32_t *g_clockOffset = &g_ownClockOffset;
std::int32_t *g_dateOffset = &g_ownDateOffset;
std::atomic<std::uint64_t> g_keysDown{0};
int g_leds[3] = {};
int g_annunciators = 0;

void LocalNow(TLocalTime &now)
{
    (g_source.localTime ? g_source.localTime : SystemLocalTime)(now);
}

// Brings v into 0..59, carrying into the next larger unit.
void Normalise60(int &v, int &carry)
{
    while (v >= 60) {
        v -= 60;
        ++carry;
    }
    while (v < 0) {
        v += 60;
        --carry;
    }
}

void AppendTwoDigits(char16_t *&p, int v)
{
    *p++ = char16_t(u'0' + v / 10);
    *p++ = char16_t(u'0' + v % 10);
}

} // namespace

void SetHostSource(const THostSource &source) { g_source = source; }

void ResetHostSource() { g_source = THostSource(); }

std::uint64_t GetTicks() { return (g_source.ticks ? g_source.ticks : SystemTicks)(); }

std::int64_t GetUnixTime() { return (g_source.unixTime ? g_source.unixTime : SystemUnixTime)(); }

// Only the pointers change: values in the old storage are not carried over, and the new storage
// must live as long as it is in use here.
void SetClockOffsetStorage(std::int32_t *clockSeconds, std::int32_t *dateDays)
{
    g_clockOffset = clockSeconds ? clockSeconds : &g_ownClockOffset;
    g_dateOffset = dateDays ? dateDays : &g_ownDateOffset;
}

std::int32_t ClockOffset() { return *g_clockOffset; }

std::int32_t DateOffset() { return *g_dateOffset; }

int GetTime(int &hour, int &minute, int &second, int *millisecond)
{
    TLocalTime now;
    LocalNow(now);
    std::int32_t offset = *g_clockOffset;
    int h = now.hour, m = now.minute, s = now.second;
    // Division truncates toward zero, so the parts of a negative offset are negative or zero. An
    // offset of -90 at 00:01:00 makes the seconds -30, then 30 with a borrow; the minutes go from
    // 0 to -1, then 59 with a borrow; the hour becomes 23 and the carry -1, which is 23:59:30 the
    // day before.
    s += offset % 60;
    Normalise60(s, m);
    m += (offset / 60) % 60;
    Normalise60(m, h);
    h += offset / 3600;
    int carry = 0;
    while (h > 23) {
        h -= 24;
        ++carry;
    }
    while (h < 0) {
        h += 24;
        --carry;
    }
    hour = h;
    minute = m;
    second = s;
    if (millisecond)
        *millisecond = now.millisecond;
    return carry;
}

void GetDate(int &year, int &month, int &day)
{
    TLocalTime now;
    LocalNow(now);
    int h, m, s;
    int carry = GetTime(h, m, s);
    // Adding to a day number lets the offset and the carry cross month and year ends without
    // special cases.
    std::int64_t n = HostDayNumber(now.year, now.month, now.day) + *g_dateOffset + carry;
    HostDayNumberToDate(n, year, month, day);
}

// With the PC at 10:00:00, setting 9:30:00 stores (-1 * 60 + 30) * 60 = -1800 seconds.
void SetTime(int hour, int minute, int second)
{
    TLocalTime now;
    LocalNow(now);
    *g_clockOffset = ((hour - now.hour) * 60 + minute - now.minute) * 60 + second - now.second;
}

void SetDate(int year, int month, int day)
{
    TLocalTime now;
    LocalNow(now);
    *g_dateOffset =
        std::int32_t(HostDayNumber(year, month, day) - HostDayNumber(now.year, now.month, now.day));
}


void FormatClockText(char16_t *out, bool twelveHour, bool seconds, bool amPm)
{
    int h, m, s;
    GetTime(h, m, s);
    char16_t *p = out;
    if (twelveHour) {
        // Midnight and noon show as 12, and 13 as 1; the result is at most 12, so a tens digit can
        // only be 1.
        int shown = h == 0 ? 12 : h > 12 ? h - 12 : h;
        if (shown >= 10)
            *p++ = u'1';
        *p++ = char16_t(u'0' + shown % 10);
    } else
        AppendTwoDigits(p, h);
    *p++ = u':';
    AppendTwoDigits(p, m);
    if (seconds) {
        *p++ = u':';
        AppendTwoDigits(p, s);
    }
    const char16_t *mark = twelveHour && amPm ? UiString(h < 12 ? kStringAm : kStringPm) : u"";
    if (*mark) {
        *p++ = u' ';
        // The time takes up to 8 units, the space 1, the mark 6 and the final zero 1: the 16 that
        // out must have.
        for (int i = 0; mark[i] && i < 6; ++i)
            *p++ = mark[i];
    }
    *p = 0;
}

void InitKeyboard() { g_keysDown = 0; }

std::uint64_t GetKeysDown() { return g_keysDown; }

void SetKeysDown(std::uint64_t mask) { g_keysDown = mask; }

bool IsKeyHeld(int) { return false; }

int GetBatteryLevel()
{
    int percent = (g_source.batteryPercent ? g_source.batteryPercent : SystemBatteryPercent)();
    // The 255 that stands for no battery reads as full.
    return percent < 0 || percent > 100 ? 100 : percent;
}

void SetLed(int index, int state)
{
    if (index >= 0 && index < 3)
        g_leds[index] = state;
}

int GetLed(int index) { return index >= 0 && index < 3 ? g_leds[index] : 0; }

int SetAnnunciators(int value)
{
    // -1 asks for the current value without changing it.
    if (value != -1)
        g_annunciators = value;
    return g_annunciators;
}

// Years are counted from March, so a leap day comes last in its year and January and February
// belong to the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and
// 4 * 146097 + 135080 - 719468 is 0. The month must be 1 to 12.
std::int64_t HostDayNumber(int year, int month, int day)
{
    // Days from civil (proleptic Gregorian), day 0 = 1970-01-01.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    // The days before each month counted from March: mp 1 (April) gives 31, mp 2 (May) gives 61.
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void HostDayNumberToDate(std::int64_t n, int &year, int &month, int &day)
{
    n += 719468;
    std::int64_t era = (n >= 0 ? n : n - 146096) / 146097;
    std::int64_t doe = n - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. The last day of an era, doe
    // 146096, gives 145999 / 365 = 399 and not 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}
