// The wizard's two "Initial Configuration" pages: the number page (format,
// digits, digit grouping, with four example numbers that follow every
// change) and the clock page (time, date, their formats, the first day of
// the week and the colour theme), over the settings of the system object.
#include "Tamsk/home/setup_wizard.h"

#include "Tamsk/home/settings_choices.h"
#include "Tamsk/home/theme_accent.h"
#include "Tamsk/language/settings_record.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/calendar.h"
#include "Tamsk/numbers/format_real.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/system/calc_settings.h"
#include "Tamsk/system/system_format.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/fonts.h"
#include "Tamsk/ui/input_form.h"
#include "Tamsk/ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SetupWizard {
namespace {

using settings_choices::IdList;
using settings_choices::TextList;

constexpr std::uint32_t kStringTitle = 2731;
constexpr std::uint32_t kStringInvalidInput = 497;
constexpr int kExampleX = 143;
constexpr int kExampleY[ExampleCount] = {102, 128, 154, 180};
constexpr double kExamples[ExampleCount] = {123456.789, 123.456789, 0.012345678, 0.0000123456789};

// In this list and the next two the position is what the settings store, not the id or text, so
// reordering entries would change the meaning of stored values. Item 4 shows string 29 and item 5
// string 28.
constexpr std::uint32_t kFormatIds[] = {24, 25, 26, 27, 29, 28};
constexpr const char16_t *kDigitItems[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11"};
constexpr const char16_t *kGroupingItems[] = {
    u"123\uFE50456.789", u"123'456.789",         u"123\u2009456.789",      u"123456.789",
    u"123\uFE52456\uFE50789", u"123'456\uFE50789", u"123\u2009456\uFE50789", u"123\u02D9456\uFE50789",
    u"123456\uFE50789", u"1234\uFE505678.901",   u"1\uFE5023\uFE50456.789",
};
constexpr const char16_t *kThemeItems[] = {u"Light", u"Dark"};
constexpr const char16_t *kShadeItems[] = {u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0", u"\u25A0"};
// Item 0 sets the 24-hour bit; AM and PM both clear it and differ only in the hour of the clock.
constexpr const char16_t *kTimeFormatItems[] = {u"24", u"AM", u"PM"};
constexpr const char16_t *kDateFormatItems[] = {u"YYYY/MM/DD", u"DD/MM/YYYY", u"MM/DD/YYYY"};
constexpr const char16_t *kWeekdayItems[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};

// Number page fields.
enum : int { NFormat, NDigits, NGrouping };
// Clock page fields.
enum : int { CTheme, CShade, CTimeFormat, CDateFormat, CWeekday };
// Indices of the edits: hour, minute, then nine date edits in three groups, one for each date
// format. Position k of format f is edit CDateFirst + 3 * f + k, so the last one is 2 + 6 + 2 =
// 10.
enum : int { CHour, CMinute, CDateFirst };
enum : int { PartYear, PartMonth, PartDay };
// One row for each date format, giving the part at each position from left to right. Row 1 is day,
// month, year, so position 0 of that format holds the day.
constexpr int kDateParts[3][3] = {{PartYear, PartMonth, PartDay}, {PartDay, PartMonth, PartYear}, {PartMonth, PartDay, PartYear}};

TDialogPage g_numberPage;
TDialogPage g_clockPage;

TCalcSettings &Settings() { return g_system->settings; }

TBcdReal Real(double x)
{
    TBcdReal r;
    DoubleToReal(x, &r);
    return r;
}

// Keeps the address of list, so the list must live as long as the page that uses the field; IdList
// and TextList return function statics, which do.
TDialogChoose Choose(int x, int y, int w, const TChooseItem &list, const char16_t *label, const char16_t *hint)
{
    TDialogChoose c;
    c.x = x;
    c.y = y;
    c.width = w;
    c.list = &list;
    c.label = TDialogText{nullptr, 0, label};
    c.helpText = hint;
    return c;
}

TDialogEdit Edit(int x, int y, int w, const char16_t *label, const char16_t *hint)
{
    TDialogEdit e;
    e.x = x;
    e.y = y;
    e.width = w;
    e.flags = dialog_edit::kNumeric;
    e.label = TDialogText{nullptr, 0, label};
    e.helpText = hint;
    return e;
}

bool AlwaysAccept(Cdialog *, bool) { return true; }

// ---- the number page ----

void LoadNumberPage(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    state->choices[NFormat] = std::min(s.format, 5u);
    state->choices[NDigits] = std::min(s.digits, 11u);
    state->choices[NGrouping] = std::min(s.separator, 10u);
    state->visible[kVisibleChooses] = s.format == 0 ? 0x5u : 0x7u;
    state->visible[kVisibleLabels] = 1;
    form->flags |= kFlagNeedsRepaint;
}

void DrawExamples(Cdialog *form)
{
    const std::uint16_t back = ThemeColour(kThemePopupBackground);
    const std::uint16_t text = ThemeColour(kThemeText);
    for (int i = 0; i < ExampleCount; ++i) {
        char16_t buffer[FormatRealBufferSize];
        FormatExampleNumber(i, buffer);
        form->Rect(kExampleX, kExampleY[i], form->width - kExampleX, GetFontHeight(3), back, back);
        form->DrawText(buffer, kExampleX, kExampleY[i], TextOptions(form->width - kExampleX, 3, text, back));
    }
}

int NumberEvent(Cdialog *form, int code, void *value, int field)
{
    if (!g_system)
        return 0;
    switch (code) {
    case kDialogInit:
    case kDialogOpened:
        LoadNumberPage(form);
        return 0;
    case kDialogChanged:
        if (field >= 0x100 && field < 0x200) {
            const auto item = std::uint32_t(reinterpret_cast<std::intptr_t>(value));
            switch (field - 0x100) {
            case NFormat: Settings().format = item; break;
            case NDigits: Settings().digits = item; break;
            case NGrouping: Settings().separator = item; break;
            default: break;
            }
        }
        LoadNumberPage(form);
        return 1;
    case kDialogReset: {
        const TCalcSettings &d = DefaultCalcSettings();
        Settings().format = d.format;
        Settings().digits = d.digits;
        Settings().separator = d.separator;
        LoadNumberPage(form);
        return 0;
    }
    case kDialogPainted:
        DrawExamples(form);
        return 0;
    default:
        return 0;
    }
}

// ---- the clock page ----

bool TwentyFourHour() { return (Settings().clockDisplay & 1) != 0; }
// clockDisplay packs three settings: bit 0 the 24-hour clock, bits 1-2 the date format and bits
// 3-5 the first weekday. 0x0B means 24 hours, DD/MM/YYYY and Monday. Two bits can hold 3, for
// which there is no format, so 3 is read as 2.
int DateFormat() { return std::min((Settings().clockDisplay >> 1) & 3, 2); }

void WriteSettingsRecord()
{
    // Collects the record from the live settings, so a caller must change those first.
    TSettingsState state;
    state.language = Settings().language;
    std::copy(std::begin(g_system->calcName), std::end(g_system->calcName), state.calcName);
    state.theme = Settings().theme;
    std::copy(std::begin(Settings().themeColours), std::end(Settings().themeColours), state.themeColours);
    SaveSettingsFile(state);
}

void ApplyTheme(bool dark, int shade)
{
    // The order matters. The full base palette goes in first, because the accent then replaces
    // some of its words, and the theme byte must be set before ApplyThemeAccent, which takes the
    // dark bit from it. The record is written last so that it holds the final colours.
    std::copy_n(dark ? DarkThemeColours() : LightThemeColours(), CalcThemeColourCount, Settings().themeColours);
    // Bit 0 is the dark flag and bits 1-3 are the shade: dark with shade 3 gives 3 * 2 + 1 = 7.
    Settings().theme = std::uint8_t(((shade & 7) << 1) | (dark ? 1 : 0));
    ApplyThemeAccent(shade);
    WriteSettingsRecord();
}

void LoadClockPage(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    state->choices[CTheme] = s.theme & 1;
    state->choices[CShade] = std::min((s.theme >> 1) & 7, 5);
    state->choices[CDateFormat] = std::uint32_t(DateFormat());
    state->choices[CWeekday] = std::min((s.clockDisplay >> 3) & 7, 6);
    int hour = 0, minute = 0, second = 0;
    GetTime(hour, minute, second);
    if (TwentyFourHour()) {
        state->choices[CTimeFormat] = 0;
        form->SetFieldValue(CHour, Real(hour));
    } else {
        state->choices[CTimeFormat] = hour < 12 ? 1 : 2;
        // Hours 0 and 12 both show as 12, and the AM/PM choice tells them apart: 0 is 12 AM, 12 is
        // 12 PM, and 15 is 3 PM.
        form->SetFieldValue(CHour, Real(hour % 12 == 0 ? 12 : hour % 12));
    }
    form->SetFieldValue(CMinute, Real(minute));
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    const int parts[3] = {year, month, day};
    // All three date groups are filled, the hidden ones too, so each holds the current date
    // whichever is shown. With f = 1 and k = 0, edit 5 receives the day.
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k)
            form->SetFieldValue(CDateFirst + 3 * f + k, Real(parts[kDateParts[f][k]]));
    state->visible[kVisibleChooses] = (1u << 5) - 1;
    // Bits 0 and 1 keep hour and minute visible; 7 shifted to the current group adds its three
    // edits. For format 2 the shift is 8, giving 0x703.
    state->visible[kVisibleEdits] = (1u << CHour) | (1u << CMinute) | (7u << (CDateFirst + 3 * DateFormat()));
    if (state->currentKind == kDialogEdit && !form->IsVisible(kDialogEdit, state->currentIndex))
        state->currentIndex = std::uint32_t(CDateFirst + 3 * DateFormat());
    form->flags |= kFlagNeedsRepaint;
}

bool DateWith(const Cdialog *form, int index, double x, int *year, int *month, int *day)
{
    // Builds the full date from the visible group, with x in place of the edit being checked and
    // the form's values for the other two. A day is thus judged together with its month and year:
    // 31 typed next to month 4 is tested as 31 April.
    const int f = DateFormat();
    int parts[3] = {};
    for (int k = 0; k < 3; ++k) {
        const int field = CDateFirst + 3 * f + k;
        const double v = field == index ? x : RealToDouble(&form->state->values[field]);
        // Rejects fractions and huge or infinite values, and NaN too, as it never equals its own
        // truncation; the conversion to int below is then in range.
        if (v != std::trunc(v) || std::abs(v) > 100000)
            return false;
        parts[kDateParts[f][k]] = int(v);
    }
    bool leap = false;
    *year = parts[PartYear];
    *month = parts[PartMonth];
    *day = parts[PartDay];
    return IsValidDate(*day, *month, *year, &leap);
}

bool CheckClockValue(const Cdialog *form, int index, double x)
{
    if (x != std::trunc(x))
        return false;
    // The hour's range follows the clock format: 0 is accepted in 24-hour form but not in 12-hour
    // form, where midnight is entered as 12.
    if (index == CHour)
        return TwentyFourHour() ? x >= 0 && x <= 23 : x >= 1 && x <= 12;
    if (index == CMinute)
        return x >= 0 && x <= 59;
    int y, m, d;
    return DateWith(form, index, x, &y, &m, &d);
}

void ChangeClockChoice(int index, std::uint32_t item)
{
    TCalcSettings &s = Settings();
    switch (index) {
    // This choice and the next each pass on the other half of the theme byte, so a new theme keeps
    // the shade and a new shade keeps the theme.
    case CTheme: ApplyTheme(item != 0, (s.theme >> 1) & 7); break;
    case CShade: ApplyTheme((s.theme & 1) != 0, int(item)); break;
    case CTimeFormat: {
        int hour = 0, minute = 0, second = 0;
        GetTime(hour, minute, second);
        // Picking the other half of the day moves the clock by 12 hours: 15:20 becomes 3:20 with
        // AM. An hour already in that half, and the 24-hour item, leave the time alone.
        if (item == 1 && hour >= 12)
            SetTime(hour - 12, minute, second);
        else if (item == 2 && hour < 12)
            SetTime(hour + 12, minute, second);
        s.clockDisplay = std::uint8_t(item == 0 ? s.clockDisplay | 1 : s.clockDisplay & ~1);
        break;
    }
    case CDateFormat: s.clockDisplay = std::uint8_t((s.clockDisplay & ~6u) | ((item & 3) << 1)); break;
    case CWeekday: s.clockDisplay = std::uint8_t((s.clockDisplay & ~0x38u) | ((item & 7) << 3)); break;
    default: break;
    }
}

void ChangeClockEdit(Cdialog *form, int index, const TBcdReal *value)
{
    if (!value)
        return;
    const int x = int(RealToDouble(value));
    int hour = 0, minute = 0, second = 0;
    // The time is read first so that the parts not being edited can be handed back to SetTime
    // unchanged.
    GetTime(hour, minute, second);
    if (index == CHour) {
        // The 12-hour clock: 12 AM is hour 0, 12 PM hour 12.
        const std::uint32_t format = form->state->choices[CTimeFormat];
        // The remainder turns 12 into 0 before the PM half adds 12, so 3 PM gives 15. The half
        // comes from the form's time-format choice, not from the clock.
        SetTime(TwentyFourHour() ? x : format == 1 ? x % 12 : x % 12 + 12, minute, second);
    } else if (index == CMinute) {
        SetTime(hour, x, second);
    } else {
        int year, month, day;
        // The date is checked once more with the new part in it; if the check fails, the clock
        // keeps its date.
        if (DateWith(form, index, x, &year, &month, &day))
            SetDate(year, month, day);
    }
}

int ClockEvent(Cdialog *form, int code, void *value, int field)
{
    if (!g_system)
        return 0;
    switch (code) {
    case kDialogInit:
    case kDialogOpened:
        LoadClockPage(form);
        return 0;
    case kDialogCheckValue: {
        const int index = field - 0x200;
        if (!value || index < 0)
            return 1;
        if (CheckClockValue(form, index, RealToDouble(static_cast<const TBcdReal *>(value))))
            return 1;
        form->pendingMessage = kStringInvalidInput;
        return 0;
    }
    case kDialogFormatValue: {
        auto *format = static_cast<TDialogFormat *>(value);
        // With no value or an undefined one, 0 is returned and the buffer stays untouched.
        if (!format || !format->value || format->value->kind == KindUndefined)
            return 0;
        // A 64-bit number takes at most 20 characters with its sign, plus the closing zero, so 24
        // are enough. The digits are plain ASCII, so each can be widened on its own.
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%lld", std::llround(RealToDouble(format->value)));
        for (int i = 0; i < length; ++i)
            format->buffer[i] = char16_t(text[i]);
        format->buffer[length] = 0;
        format->text = format->buffer;
        return 1;
    }
    case kDialogChanged:
        // Edit codes start at 0x200 and would also pass the test for 0x100, so they come first.
        // For an edit value points to a number; for a choice it is the item number itself.
        if (field >= 0x200)
            ChangeClockEdit(form, field - 0x200, static_cast<const TBcdReal *>(value));
        else if (field >= 0x100)
            ChangeClockChoice(field - 0x100, std::uint32_t(reinterpret_cast<std::intptr_t>(value)));
        LoadClockPage(form);
        return 1;
    // The time and date themselves are not reset, only the way they are displayed and the theme.
    // ApplyTheme also writes the settings record again.
    case kDialogReset: {
        const TCalcSettings &d = DefaultCalcSettings();
        Settings().clockDisplay = d.clockDisplay;
        ApplyTheme((d.theme & 1) != 0, (d.theme >> 1) & 7);
        LoadClockPage(form);
        return 0;
    }
    default:
        return 0;
    }
}

void Prepare()
{
    static const TDialogChoose numberChooses[3] = {
        Choose(141, 24, 131, IdList<kFormatIds, 6>(), u"Number Format", u"Choose format for numbers"),
        Choose(276, 24, 37, TextList<kDigitItems, 12>(), nullptr, u"Choose decimal places to display"),
        Choose(141, 50, 172, TextList<kGroupingItems, 11>(), u"Digit Grouping", u"Choose digit grouping display"),
    };
    static const TDialogLabel numberLabels[1] = {{0, 76, 313, TDialogText{nullptr, 0, u"Examples"}, 0, 0}};
    static const TDialogChoose clockChooses[5] = {
        Choose(141, 154, 125, TextList<kThemeItems, 2>(), u"Color Theme", u"Choose system color theme"),
        Choose(272, 154, 40, TextList<kShadeItems, 6>(), nullptr, u"Choose color shade"),
        Choose(247, 50, 40, TextList<kTimeFormatItems, 3>(), nullptr, u"Choose time format"),
        Choose(141, 102, 125, TextList<kDateFormatItems, 3>(), nullptr, u"Choose date display format"),
        Choose(272, 102, 40, TextList<kWeekdayItems, 7>(), nullptr, u"Choose first day of week"),
    };
    // The order must follow the edit indices, and each date group the matching row of kDateParts.
    // The groups share the row at y 76, where the year's edit is wider (65 against 40), so the
    // positions differ between them.
    static const TDialogEdit clockEdits[11] = {
        Edit(141, 50, 40, u"Time", u"Enter hour"),
        Edit(194, 50, 40, nullptr, u"Enter minute"),
        Edit(141, 76, 65, u"Date", u"Enter year"),
        Edit(219, 76, 40, nullptr, u"Enter month"),
        Edit(272, 76, 40, nullptr, u"Enter day"),
        Edit(141, 76, 40, u"Date", u"Enter day"),
        Edit(194, 76, 40, nullptr, u"Enter month"),
        Edit(247, 76, 65, nullptr, u"Enter year"),
        Edit(141, 76, 40, u"Date", u"Enter month"),
        Edit(194, 76, 40, nullptr, u"Enter day"),
        Edit(247, 76, 65, nullptr, u"Enter year"),
    };
    static const bool ready = [] {
        TDialogPage &n = g_numberPage;
        n.flags = dialog_page::kModal;
        n.labelCount = 1;
        n.labels = numberLabels;
        n.chooseCount = 3;
        n.chooses = numberChooses;
        n.initialKind = kDialogChoose;
        n.closeHook = AlwaysAccept;
        n.event = NumberEvent;
        n.userData = kStringTitle;
        TDialogPage &c = g_clockPage;
        c.flags = dialog_page::kModal;
        c.chooseCount = 5;
        c.chooses = clockChooses;
        c.editCount = 11;
        c.edits = clockEdits;
        c.initialKind = kDialogEdit;
        c.initialIndex = CHour;
        c.closeHook = AlwaysAccept;
        c.event = ClockEvent;
        c.userData = kStringTitle;
        return true;
    }();
    (void)ready;
}

Cdialog *OpenPage(const TDialogPage *page)
{
    if (!g_system || !g_desktop)
        return nullptr;
    Prepare();
    return OpenDialog(page, 0);
}

} // namespace

void FormatExampleNumber(int i, char16_t *out)
{
    const TBcdReal value = Real(kExamples[std::clamp(i, 0, ExampleCount - 1)]);
    FormatRealDefault(&value, out);
}

Cdialog *OpenNumberPage() { return OpenPage((Prepare(), &g_numberPage)); }

Cdialog *OpenClockPage() { return OpenPage((Prepare(), &g_clockPage)); }

void OpenConfigurationPages()
{
    if (!g_system)
        return;
    if (!g_system->examState.active)
        OpenClockPage();
    // The page opened last lies on top, so the user goes through the number format first and finds
    // the clock page beneath it; in exam mode this is the only page.
    OpenNumberPage();
}

} // namespace SetupWizard
