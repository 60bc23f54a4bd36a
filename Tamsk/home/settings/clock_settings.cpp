/*
 * Clock, date and theme fields of a form are translated here to and from the running clock and the
 * packed settings bytes clockDisplay and theme. A form passes a TClockFields with its own indices;
 * LoadClockFields fills the fields, CheckClockValue tests a typed value, and ChangeClockChoice or
 * ChangeClockEdit applies a change. clockDisplay holds the 24-hour flag in bit 0, the date format
 * in bits 1-2 and the weekday choice in bits 3-5; theme holds dark in bit 0 and the shade in bits
 * 1-3.
 */
#include "Tamsk/home/settings/clock_settings.h"

#include "Tamsk/home/settings/theme_accent.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/input_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace clock_settings {
namespace {

// Which of year, month, day each date field of a format holds, in order of
// display.
enum : int { SlotYear, SlotMonth, SlotDay };
// The row is the date format and the column the place from the left: kDateOrder[1][2] is SlotYear,
// so the third field of DD/MM/YYYY belongs to ymd[0].
constexpr int kDateOrder[3][3] = {{SlotYear, SlotMonth, SlotDay}, {SlotDay, SlotMonth, SlotYear}, {SlotMonth, SlotDay, SlotYear}};

// Requires g_system to be set; the functions below share that precondition.
TCalcSettings &Settings() { return g_system->settings; }

TBcdReal Real(double x)
{
    TBcdReal r;
    DoubleToReal(x, &r);
    return r;
}

// Item 0 is the 24-hour clock, 1 AM and 2 PM. Choosing AM or PM moves the clock itself by twelve
// hours when it is in the other half: 15:20 with item 1 becomes 3:20. Item 0 leaves the time
// alone.
void ChangeTimeFormat(std::uint32_t item)
{
    int hour = 0, minute = 0, second = 0;
    GetTime(hour, minute, second);
    if (item == 1 && hour >= 12)
        SetTime(hour - 12, minute, second);
    else if (item == 2 && hour < 12)
        SetTime(hour + 12, minute, second);
    Settings().clockDisplay = std::uint8_t(item == 0 ? Settings().clockDisplay | 1 : Settings().clockDisplay & ~1);
}

} // namespace

bool TwentyFourHour() { return (Settings().clockDisplay & 1) != 0; }
// Two bits can hold 3, which has no row in kDateOrder, so it is read as 2.
int DateFormat() { return std::min((Settings().clockDisplay >> 1) & 3, 2); }

void WriteSettingsRecord()
{
    TSettingsState state;
    state.language = Settings().language;
    std::copy(std::begin(g_system->calcName), std::end(g_system->calcName), state.calcName);
    state.theme = Settings().theme;
    std::copy(std::begin(Settings().themeColours), std::end(Settings().themeColours), state.themeColours);
    SaveSettingsFile(state);
}

void ApplyTheme(bool dark, int shade)
{
    std::copy_n(dark ? DarkThemeColours() : LightThemeColours(), CalcThemeColourCount, Settings().themeColours);
    Settings().theme = std::uint8_t(((shade & 7) << 1) | (dark ? 1 : 0));
    ApplyThemeAccent(shade);
    // The record is copied from the settings, so it is written after the new colours and theme
    // byte are in place.
    WriteSettingsRecord();
}

void LoadClockFields(Cdialog *form, const TClockFields &f)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    state->choices[f.theme] = s.theme & 1;
    state->choices[f.shade] = std::min((s.theme >> 1) & 7, 5);
    state->choices[f.dateFormat] = std::uint32_t(DateFormat());
    state->choices[f.weekday] = std::min((s.clockDisplay >> 3) & 7, 6);
    int hour = 0, minute = 0, second = 0;
    GetTime(hour, minute, second);
    if (TwentyFourHour()) {
        state->choices[f.timeFormat] = 0;
        form->SetFieldValue(f.hour, Real(hour));
    } else {
        state->choices[f.timeFormat] = hour < 12 ? 1 : 2;
        // Hours 0 and 12 both show as 12, told apart by the AM or PM choice above; 13 shows as 1.
        form->SetFieldValue(f.hour, Real(hour % 12 == 0 ? 12 : hour % 12));
    }
    form->SetFieldValue(f.minute, Real(minute));
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    const int ymd[3] = {year, month, day};
    // All nine date edits are filled, not just the three of the current format, so another format
    // has its values ready.
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 3; ++k)
            form->SetFieldValue(f.dateFirst + 3 * d + k, Real(ymd[kDateOrder[d][k]]));
}

bool DateWith(const Cdialog *form, const TClockFields &f, int index, double x, int *year, int *month, int *day)
{
    const int format = DateFormat();
    int ymd[3] = {};
    for (int k = 0; k < 3; ++k) {
        const int field = f.dateFirst + 3 * format + k;
        // The form still holds the old value of the field being edited, so x stands in for it.
        // With 31, 1, 2024 shown as DD/MM/YYYY, a candidate month of 2 is tested as 31 February
        // and refused.
        const double v = field == index ? x : RealToDouble(&form->state->values[field]);
        // Fractions, NaN and huge values are turned away before the conversion to int; the outputs
        // are then left unset, so callers use them only on true.
        if (v != std::trunc(v) || std::abs(v) > 100000)
            return false;
        ymd[kDateOrder[format][k]] = int(v);
    }
    bool leap = false;
    *year = ymd[SlotYear];
    *month = ymd[SlotMonth];
    *day = ymd[SlotDay];
    return IsValidDate(*day, *month, *year, &leap);
}

bool CheckClockValue(const Cdialog *form, const TClockFields &f, int index, double x)
{
    if (index == f.hour) {
        if (x != std::trunc(x))
            return false;
        return TwentyFourHour() ? x >= 0 && x <= 23 : x >= 1 && x <= 12;
    }
    if (index == f.minute)
        return x == std::trunc(x) && x >= 0 && x <= 59;
    if (index >= f.dateFirst) {
        int y, m, d;
        return DateWith(form, f, index, x, &y, &m, &d);
    }
    return true;
}

bool ChangeClockChoice(const TClockFields &f, int index, std::uint32_t item)
{
    TCalcSettings &s = Settings();
    if (index == f.theme)
        ApplyTheme(item != 0, (s.theme >> 1) & 7);
    else if (index == f.shade)
        ApplyTheme((s.theme & 1) != 0, int(item));
    else if (index == f.timeFormat)
        ChangeTimeFormat(item);
    else if (index == f.dateFormat)
        s.clockDisplay = std::uint8_t((s.clockDisplay & ~6u) | ((item & 3) << 1));
    else if (index == f.weekday)
        s.clockDisplay = std::uint8_t((s.clockDisplay & ~0x38u) | ((item & 7) << 3));
    else
        return false;
    return true;
}

void ChangeClockEdit(Cdialog *form, const TClockFields &f, int index, const TBcdReal *value)
{
    if (!value)
        return;
    const int x = int(RealToDouble(value));
    if (index == f.hour || index == f.minute) {
        int hour = 0, minute = 0, second = 0;
        GetTime(hour, minute, second);
        if (index == f.hour) {
            // The 12-hour clock: 12 AM is hour 0, 12 PM hour 12.
            const std::uint32_t format = form->state->choices[f.timeFormat];
            // x % 12 turns a typed 12 into 0, so 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
            SetTime(TwentyFourHour() ? x : format == 1 ? x % 12 : x % 12 + 12, minute, second);
        } else {
            SetTime(hour, x, second);
        }
    } else {
        int year, month, day;
        if (DateWith(form, f, index, x, &year, &month, &day))
            SetDate(year, month, day);
    }
}

// The time and date themselves are not touched; ApplyTheme also rewrites the settings record.
void ResetClockSettings()
{
    const TCalcSettings &d = DefaultCalcSettings();
    Settings().clockDisplay = d.clockDisplay;
    ApplyTheme((d.theme & 1) != 0, (d.theme >> 1) & 7);
}

bool FormatWholeNumber(TDialogFormat *format)
{
    if (!format || !format->value || format->value->kind == KindUndefined)
        return false;
    // The longest 64-bit value takes 20 characters with its sign, so 24 leaves room for the
    // terminator. Rounding is to the nearest whole number, halves away from zero: 2.5 shows as 3.
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%lld", std::llround(RealToDouble(format->value)));
    for (int i = 0; i < length; ++i)
        format->buffer[i] = char16_t(text[i]);
    format->buffer[length] = 0;
    format->text = format->buffer;
    return true;
}

} // namespace clock_settings
