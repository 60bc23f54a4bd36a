// The wizard's two "Initial Configuration" pages: the number page (format,
// digits, digit grouping, with four example numbers that follow every
// change) and the clock page (time, date, their formats, the first day of
// the week and the colour theme), over the settings of the system object.
#include "Tamsk/home/settings/setup_wizard.h"

#include "Tamsk/home/settings/clock_settings.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/home/settings/settings_items.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cmath>

namespace SetupWizard {
namespace {

using form_fields::ChooseId;
using form_fields::EditId;
using settings_choices::IdList;
using settings_choices::TextList;
using namespace settings_items;
using namespace clock_settings;

// String ids passed on to the form code; the title id serves both pages, the other is the message
// for a refused clock value.
constexpr std::uint32_t kStringTitle = 2731;
constexpr std::uint32_t kStringInvalidInput = 497;
constexpr int kExampleX = 143;
constexpr int kExampleY[ExampleCount] = {102, 128, 154, 180};
constexpr double kExamples[ExampleCount] = {123456.789, 123.456789, 0.012345678, 0.0000123456789};

// Number page fields.
enum : int { NFormat, NDigits, NGrouping };
// Clock page fields.
enum : int { CTheme, CShade, CTimeFormat, CDateFormat, CWeekday };
// Indices of the edits. After hour and minute come three groups of three date edits, one group for
// each date format, so group f starts at CDateFirst + 3 * f; group 2 takes 8 to 10, the last of
// the eleven edits.
enum : int { CHour, CMinute, CDateFirst };
constexpr TClockFields kClockFields = {CTheme, CShade, CTimeFormat, CDateFormat, CWeekday, CHour, CMinute, CDateFirst};

TDialogPage g_numberPage;
TDialogPage g_clockPage;

TCalcSettings &Settings() { return g_system->settings; }

TBcdReal Real(double x)
{
    TBcdReal r;
    DoubleToReal(x, &r);
    return r;
}

// Close hook of both pages. Each change goes into the settings as it is made, so closing has
// nothing left to store.
bool AlwaysAccept(Cdialog *, bool) { return true; }

// ---- the number page ----

void LoadNumberPage(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    // The limits are the last items of the three lists (6 formats, 12 digit counts, 11 groupings).
    // Only the shown choice is limited: a stored digits value of 15 shows item 11 and is not
    // changed here.
    state->choices[NFormat] = std::min(s.format, 5u);
    state->choices[NDigits] = std::min(s.digits, 11u);
    state->choices[NGrouping] = std::min(s.separator, 10u);
    // One bit per choose field. Format 0 gives 0x5, binary 101, which hides the digits field;
    // another format gives 0x7 and shows all three.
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
        // The strip is cleared up to the form's right edge before drawing, otherwise a shorter
        // number would leave the end of a longer one behind it.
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
        // Codes 0x100 to 0x1FF stand for choose fields, with the index in the low byte. For these,
        // value is not an address but the chosen item's number itself, so it must not be
        // dereferenced.
        if (field >= 0x100 && field < 0x200) {
            const auto item = std::uint32_t(reinterpret_cast<std::intptr_t>(value));
            switch (field - 0x100) {
            case NFormat: Settings().format = item; break;
            case NDigits: Settings().digits = item; break;
            case NGrouping: Settings().separator = item; break;
            default: break;
            }
        }
        // A new format can show or hide the digits field, so the whole page is loaded again, which
        // also asks for the repaint that redraws the examples.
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

void LoadClockPage(Cdialog *form)
{
    TDialogPageState *state = form->state;
    LoadClockFields(form, kClockFields);
    state->visible[kVisibleChooses] = (1u << 5) - 1;
    // Hour and minute are shown with the date group of the current format. With format 1 the three
    // date bits start at bit 5, so the mask is 0x3 + 0xE0 = 0xE3.
    state->visible[kVisibleEdits] = (1u << CHour) | (1u << CMinute) | (7u << (CDateFirst + 3 * DateFormat()));
    // After a change of date format the focused edit may lie in a group that is now hidden; the
    // focus then goes to the first edit of the visible group.
    if (state->currentKind == kDialogEdit && !form->IsVisible(kDialogEdit, state->currentIndex))
        state->currentIndex = std::uint32_t(CDateFirst + 3 * DateFormat());
    form->flags |= kFlagNeedsRepaint;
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
        // Edits are numbered from 0x200. A null value or a code below that is accepted without a
        // test.
        const int index = field - 0x200;
        if (!value || index < 0)
            return 1;
        const double x = RealToDouble(static_cast<const TBcdReal *>(value));
        // Fractions are turned down before the range test: 7.5 fails here whatever the field is.
        if (x == std::trunc(x) && CheckClockValue(form, kClockFields, index, x))
            return 1;
        form->pendingMessage = kStringInvalidInput;
        return 0;
    }
    case kDialogFormatValue:
        return FormatWholeNumber(static_cast<TDialogFormat *>(value)) ? 1 : 0;
    case kDialogChanged:
        // The edits must be tested first, as their codes also pass the test for 0x100. The meaning
        // of value differs: a pointer to a number for an edit, an item number for a choice.
        if (field >= 0x200)
            ChangeClockEdit(form, kClockFields, field - 0x200, static_cast<const TBcdReal *>(value));
        else if (field >= 0x100)
            ChangeClockChoice(kClockFields, field - 0x100, std::uint32_t(reinterpret_cast<std::intptr_t>(value)));
        LoadClockPage(form);
        return 1;
    case kDialogReset:
        ResetClockSettings();
        LoadClockPage(form);
        return 0;
    default:
        return 0;
    }
}

void Prepare()
{
    static const TDialogChoose numberChooses[3] = {
        ChooseId(141, 24, 131, IdList<kFormatIds, 6>(), kStringNumberFormat, kStringFormatHint),
        ChooseId(276, 24, 37, TextList<kDigitItems, 12>(), 0, kStringDigitsHint),
        ChooseId(141, 50, 172, TextList<kGroupingItems, 11>(), kStringGrouping, kStringGroupingHint),
    };
    static const TDialogLabel numberLabels[1] = {{0, 76, 313, form_fields::LabelId(kStringExamples), 0, 0}};
    static const TDialogChoose clockChooses[5] = {
        ChooseId(141, 154, 125, IdList<kThemeIds, 2>(), kStringTheme, kStringThemeHint),
        ChooseId(272, 154, 40, TextList<kShadeItems, 6>(), 0, kStringShadeHint),
        ChooseId(247, 50, 40, IdList<kTimeFormatIds, 3>(), 0, kStringTimeFormatHint),
        ChooseId(141, 102, 125, IdList<kDateFormatIds, 3>(), 0, kStringDateFormatHint),
        ChooseId(272, 102, 40, WeekdayList(), 0, kStringWeekdayHint),
    };
    // The order must match the edit indices: hour, minute, then year-month-day, day-month-year and
    // month-day-year. The three date groups lie over each other at y 76, and the visibility mask
    // picks one.
    static const TDialogEdit clockEdits[11] = {
        EditId(141, 50, 40, kStringTime, kStringHour, true),
        EditId(194, 50, 40, 0, kStringMinute, true),
        EditId(141, 76, 65, kStringDate, kStringYear, true),
        EditId(219, 76, 40, 0, kStringMonth, true),
        EditId(272, 76, 40, 0, kStringDay, true),
        EditId(141, 76, 40, kStringDate, kStringDay, true),
        EditId(194, 76, 40, 0, kStringMonth, true),
        EditId(247, 76, 65, 0, kStringYear, true),
        EditId(141, 76, 40, kStringDate, kStringMonth, true),
        EditId(194, 76, 40, 0, kStringDay, true),
        EditId(247, 76, 65, 0, kStringYear, true),
    };
    // The initialiser of ready runs once, on the first call, so later calls leave the filled pages
    // alone.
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
    // An index outside the table is pulled in: -1 gives the first example and 4 the last.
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
    // Opened last so that it lies over the clock page and the user meets it first; swapping the
    // two calls would reverse the order of the pages.
    OpenNumberPage();
}

} // namespace SetupWizard
