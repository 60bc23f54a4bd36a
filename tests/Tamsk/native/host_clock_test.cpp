/*
 * Drives the clock, the indicators and the timers against a fake PC time, so that each result can
 * be worked out beforehand. Setting the time or date stores a difference from the PC's own, and
 * reading adds it back. The offset storage and the string source are shared state, so a case that
 * points them elsewhere resets them at its end.
 */
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HostClock : public FakeHostTest {};

std::u16string Clock(bool twelve, bool seconds, bool amPm)
{
    char16_t out[32];
    FormatClockText(out, twelve, seconds, amPm);
    return out;
}

} // namespace

TEST_F(HostClock, OffsetCarriesAcrossMidnight)
{
    TFakeTime::local = {2024, 3, 1, 0, 0, 10, 0};
    std::int32_t clock = -30, date = 0;   // as the settings image holds them
    SetClockOffsetStorage(&clock, &date);
    int h, m, s;
    // 00:00:10 less 30 seconds is 23:59:40 of the day before; the -1 is that step in days.
    EXPECT_EQ(GetTime(h, m, s), -1);
    EXPECT_EQ(h * 10000 + m * 100 + s, 235940);
    int y, mo, d;
    GetDate(y, mo, d);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20240229) << "the day before today (leap year)";
    SetTime(23, 59, 40);
    // 23:59:40 is second 86380 of the day, and 86380 - 10 = 86370, not the shorter way round, -30.
    EXPECT_EQ(clock, 86370) << "SetTime stores the plain difference";
    SetClockOffsetStorage(nullptr, nullptr);
}

TEST_F(HostClock, SettingTodayAndNowStoresZero)
{
    TFakeTime::local = {2031, 12, 31, 8, 9, 10, 0};
    SetDate(2031, 12, 31);
    SetTime(8, 9, 10);
    EXPECT_EQ(DateOffset(), 0);
    EXPECT_EQ(ClockOffset(), 0);
    // The date offset counts days, so 31 December to 2 January is 2 even across the year's end.
    SetDate(2032, 1, 2);
    int y, mo, d;
    GetDate(y, mo, d);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20320102);
    EXPECT_EQ(DateOffset(), 2);
}

TEST_F(HostClock, ClockTextVectors)
{
    struct TCase {
        int hour, minute;
        bool twelve, seconds, amPm;
        const char16_t *text;
    };
    // In twelve-hour form both 0 and 12 show as 12 and the hour isn't padded; the 24-hour form
    // pads it, as in 09:05.
    const TCase cases[] = {
        {0, 5, true, false, false, u"12:05"},  {0, 5, true, false, true, u"12:05 AM"},
        {13, 5, true, false, true, u"1:05 PM"}, {13, 5, true, false, false, u"1:05"},
        {9, 5, false, false, false, u"09:05"}, {12, 0, true, true, true, u"12:00:07 PM"},
        {23, 59, false, true, false, u"23:59:07"},
    };
    for (const TCase &c : cases) {
        TFakeTime::local = {2024, 1, 1, c.hour, c.minute, 7, 0};
        SetClockOffsetStorage(nullptr, nullptr);
        SetTime(c.hour, c.minute, 7);
        EXPECT_EQ(Clock(c.twelve, c.seconds, c.amPm), c.text);
    }
}

namespace {

const char16_t *GermanMarks(std::uint32_t id)
{
    return id == kStringAm ? u"vormittags" : id == kStringPm ? u"nachm." : nullptr;
}

const char16_t *NoMarks(std::uint32_t) { return nullptr; }

} // namespace

TEST_F(HostClock, AmAndPmAreUiStrings1770And1771)
{
    struct TCase {
        TUiStringSource lookup;
        int hour;
        const char16_t *text;
    };
    // Without a mark the space before it goes too, whether the source answers null or there is no
    // source.
    const TCase cases[] = {
        {GetStringById, 11, u"11:30 AM"},
        {GetStringById, 12, u"12:30 PM"},
        {GermanMarks, 11, u"11:30 vormit"}, // a mark is cut to six characters
        {GermanMarks, 23, u"11:30 nachm."},
        {NoMarks, 23, u"11:30"},
        {nullptr, 23, u"11:30"},
    };
    for (const TCase &c : cases) {
        SetUiStringSource(c.lookup);
        TFakeTime::local = {2024, 1, 1, c.hour, 30, 0, 0};
        SetTime(c.hour, 30, 0);
        EXPECT_EQ(Clock(true, false, true), c.text) << "hour " << c.hour;
    }
    SetUiStringSource(GetStringById);
}

TEST_F(HostClock, HardwareAnswersOfThePc)
{
    EXPECT_EQ(GetBatteryLevel(), 100) << "no battery reads as full";
    SetLed(1, 3);
    EXPECT_EQ(GetLed(1), 3);
    SetLed(7, 1);   // ignored
    EXPECT_EQ(SetAnnunciators(0x9), 0x9);
    // -1 leaves the indicators as they are and answers the current mask.
    EXPECT_EQ(SetAnnunciators(-1), 0x9);
    EXPECT_FALSE(IsKeyHeld(46));
}

namespace {

int g_calls[2];

std::uint32_t Once(void *) { ++g_calls[0]; return 0; }
std::uint32_t Every500(void *) { ++g_calls[1]; return 500; }

} // namespace

TEST_F(HostClock, OneShotTimersRunOnTheFirmwareThreadWhenDue)
{
    g_calls[0] = g_calls[1] = 0;
    int a = StartTimer(100, Once), b = StartTimer(500, Every500);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(StartTimer(10, Once), -1) << "both slots busy";
    EXPECT_EQ(HostTimerDueIn(), 100);
    Advance(100);
    EXPECT_EQ(RunHostTimers(), 1);
    // The time is now 1100, past both 500 and 1000, yet Every500 runs just once: missed periods
    // aren't made up.
    Advance(1000);
    RunHostTimers();
    EXPECT_EQ(g_calls[0], 1) << "a callback that returns 0 is not called again";
    EXPECT_EQ(g_calls[1], 1);
    Advance(500);
    RunHostTimers();
    EXPECT_EQ(g_calls[1], 2) << "500: called again 500 ms later";
    // Every500 keeps its slot by returning 500, so it must be stopped before the wait reads -1, no
    // timer pending. Stopping -1, the answer of a refused StartTimer, must do no harm.
    StopTimer(b);
    StopTimer(-1);
    EXPECT_EQ(HostTimerDueIn(), -1);
}
