// The host layer's clocks and hardware answers for the firmware: the
// millisecond clock, the calculator's own calendar clock (the PC's local
// time plus the calculator's clock and date offsets), the keys-held mask,
// the battery level, LEDs and annunciators. The time source, the battery
// and the keys can be replaced (THostSource) so that tests control them.
#pragma once

#include <cstdint>

struct TLocalTime {
    int year, month, day;             // month 1-12
    int hour, minute, second, millisecond;
};

struct THostSource {
    std::uint64_t (*ticks)() = nullptr;          // milliseconds since start
    std::int64_t (*unixTime)() = nullptr;        // seconds since 1970 UTC
    void (*localTime)(TLocalTime &now) = nullptr;
    int (*batteryPercent)() = nullptr;           // 255: no battery or unknown
};

// Replaces the time, battery and key sources (null fields: the PC's own).
void SetHostSource(const THostSource &source);
void ResetHostSource();

std::uint64_t GetTicks();
std::int64_t GetUnixTime();

// The calculator's offsets; they live in the current system's settings
// image, which points the host at them (null: the host's own storage).
void SetClockOffsetStorage(std::int32_t *clockSeconds, std::int32_t *dateDays);
std::int32_t ClockOffset();
std::int32_t DateOffset();

// Time of day; returns the days carried past midnight (negative: back).
int GetTime(int &hour, int &minute, int &second, int *millisecond = nullptr);
void GetDate(int &year, int &month, int &day);
void SetTime(int hour, int minute, int second);
void SetDate(int year, int month, int day);
// The AM and PM marks of the clock text are the UI strings 1770 and 1771.
constexpr std::uint32_t kStringAm = 1770;
constexpr std::uint32_t kStringPm = 1771;
// "h:mm[:ss][ AM|PM]" into out (at least 16 units); a mark is cut to six
// characters, and left out while no lookup is installed.
void FormatClockText(char16_t *out, bool twelveHour, bool seconds, bool amPm);

// Keyboard: nothing presses keys on the PC; tests may set the mask.
void InitKeyboard();
std::uint64_t GetKeysDown();
void SetKeysDown(std::uint64_t mask);
bool IsKeyHeld(int key);

int GetBatteryLevel();
void SetLed(int index, int state);
int GetLed(int index);
int SetAnnunciators(int value);

// Day numbers of the proleptic Gregorian calendar (consecutive days give
// consecutive numbers); only differences are used here.
std::int64_t HostDayNumber(int year, int month, int day);
void HostDayNumberToDate(std::int64_t n, int &year, int &month, int &day);
