/*
 * Runs the two-page Home Settings dialog. Static tables describe the fields, loading copies the
 * system's settings into the page state, and the event handler writes each change straight back
 * into those settings and loads the page again, so there is no separate apply step. Settings that
 * the current app fixes for itself are hidden behind a label and left out of a reset. The page
 * tables must be filled before the dialog is opened.
 */
#include "Tamsk/home/home_settings_form.h"

#include "Tamsk/eqw/eqw_cache.h"
#include "Tamsk/home/clock_settings.h"
#include "Tamsk/home/exam_screens.h"
#include "Tamsk/home/form_fields.h"
#include "Tamsk/home/form_view.h"
#include "Tamsk/home/settings_choices.h"
#include "Tamsk/home/settings_items.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/calc_settings.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/ui/input_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using form_fields::Check;
using form_fields::Choose;
using form_fields::Edit;
using form_fields::Label;
using settings_choices::IdList;
using settings_choices::TextList;
using namespace settings_items;
using namespace clock_settings;

constexpr std::uint32_t kStringTitle = 39;
constexpr std::uint32_t kStringOutOfRange = 68;
constexpr std::uint32_t kStringInvalidInput = 677;
constexpr std::uint32_t kHelpPage1 = 5, kHelpPage2 = 6;
constexpr std::uint32_t kFormWindowFlag = 0x200;
// Most UTF-16 units taken from a typed calculator name; what lies beyond is dropped.
constexpr int kNameUnits = 31;

// ---- item lists ----

constexpr const char16_t *kAngleItems[] = {u"Radians", u"Degrees"};
constexpr const char16_t *kLanguageItems[] = {u"Deutsch",   u"English",   u"Espa\u00F1ol",          u"Fran\u00E7ais",
                                              u"Nederlands", u"Portugu\u00EAs", u"\u4E2D\u6587 (\u7B80\u4F53)", u"\u65E5\u672C\u8A9E"};
// Language code stored in the settings for each row of kLanguageItems, matched by position: row 0
// (Deutsch) is code 4, row 1 (English) is code 1. A language added to one list needs its place in
// the other, and the lookups below count 8 rows.
constexpr std::uint32_t kLanguageCodes[] = {4, 1, 5, 3, 6, 7, 2, 8};
constexpr const char16_t *kBaseItems[] = {u"Binary", u"Octal", u"Decimal", u"Hex"};
constexpr const char16_t *kEntryItems[] = {u"Textbook", u"Algebraic", u"RPN"};
constexpr const char16_t *kComplexItems[] = {u"a+b*\uE003", u"(a,b)"};
constexpr const char16_t *kFontItems[] = {u"Small Font", u"Medium Font", u"Large Font"};

// Page 1 fields.
enum : int { P1Angle, P1Format, P1Digits, P1Grouping, P1Language, P1Base, P1Entry, P1ComplexForm };
// Each kind of field is numbered from 0 on its own. The number is the index into that kind's array
// in Prepare and also the bit in its visibility mask, and for checks the bit in checkBits, so enum
// and array must change together.
enum : int { P1ComplexResults, P1Signed };
enum : int { P1LabelAngle, P1LabelFormat, P1LabelComplex };
// Page 2 fields.
enum : int { P2Font, P2Theme, P2Shade, P2TimeFormat, P2DateFormat, P2Weekday };
enum : int { P2Textbook, P2ClockInHeader, P2MenuDisplay };
// Nine date edits follow the minute, three for each date format: year-month-day from 3,
// day-month-year from 6, month-day-year from 9.
enum : int { P2Name, P2Hour, P2Minute, P2DateFirst = 3 };
// The date fields of each format: edits 3-5, 6-8 or 9-11.
constexpr TClockFields kClockFields = {P2Theme, P2Shade, P2TimeFormat, P2DateFormat, P2Weekday, P2Hour, P2Minute, P2DateFirst};

// A line of text over the full width, shown at the height of a field that is hidden because the
// current app decides the setting.
TDialogLabel FreeLabel(int y, const char16_t *text)
{
    TDialogLabel l;
    l.x = 0;
    l.y = y;
    l.width = 313;
    l.text = Label(text);
    return l;
}

TDialogPage g_page1, g_page2;

// Pages are told apart by address, so both must stay the same static objects for as long as a form
// is open.
bool IsPage1(const Cdialog *form) { return form->page == &g_page1; }

// ---- the system's settings ----

CSystem &System() { return *g_system; }
TCalcSettings &Settings() { return g_system->settings; }

// Which settings the current app sets for itself. The form hides their fields, and a page reset
// leaves their values alone.
struct TOverrides {
    bool angle = false, format = false, complex = false;
};

// A nonzero value in the app's descriptor counts as an override; with no system or no current app,
// nothing is overridden.
TOverrides CurrentOverrides()
{
    TOverrides o;
    if (g_system && g_system->currentApp) {
        const TAppDescriptor &d = g_system->currentApp->Descriptor();
        o.angle = d.angle != 0;
        o.format = d.format != 0;
        o.complex = d.complex != 0;
    }
    return o;
}

// Width and signedness share one signed byte: 32 means unsigned 32-bit integers, -32 signed ones.
// Callers keep the value between -63 and 64, which fits.
void SetWidth(int width)
{
    Settings().bits = std::int8_t(width);
}

void SetFlag(std::uint32_t flag, bool on)
{
    Settings().homeFlags = on ? Settings().homeFlags | flag : Settings().homeFlags & ~flag;
}

TBcdReal Real(double x)
{
    TBcdReal r;
    DoubleToReal(x, &r);
    return r;
}

// ---- loading ----

void SetVisible(TDialogPageState *state, int set, int index, bool on)
{
    // Each kind of field has one mask word, with bit n standing for field n.
    const std::uint32_t bit = 1u << index;
    state->visible[set] = on ? state->visible[set] | bit : state->visible[set] & ~bit;
}

// Fills page 1 from the settings, then rebuilds visibility from scratch: everything is shown
// first, and the blocks after that take away what does not apply. Starting from full masks brings
// a field back once its override is gone.
void LoadPage1(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    // The stored values are capped at the last row of their list, so a larger one still selects an
    // existing item: an angle of 5 shows as row 1, Degrees.
    state->choices[P1Angle] = std::min(s.angle, 1u);
    state->choices[P1Format] = std::min(s.format, 5u);
    state->choices[P1Digits] = std::min(s.digits, 11u);
    state->choices[P1Grouping] = std::min(s.separator, 10u);
    state->choices[P1Language] = LanguageItemOfCode(s.language);
    state->choices[P1Base] = std::min<std::uint32_t>(s.base, 3);
    state->choices[P1Entry] = std::min(s.EntryMode(), 2u);
    state->choices[P1ComplexForm] = (s.complexFlags & ComplexFlagDisplayForm) ? 1 : 0;
    state->checkBits = ((s.complexFlags & ComplexFlagAllowed) ? 1u << P1ComplexResults : 0u) |
                       (s.bits < 0 ? 1u << P1Signed : 0u);
    // The edit shows the bare width, since the sign of bits appears as the signed check: -32 gives
    // 32 with the check set.
    form->SetFieldValue(0, Real(std::abs(int(s.bits))));

    const TOverrides o = CurrentOverrides();
    state->visible[kVisibleChooses] = (1u << 8) - 1;
    state->visible[kVisibleChecks] = 3;
    state->visible[kVisibleEdits] = 1;
    state->visible[kVisibleLabels] = 0;
    // A focus left on the hidden angle choice moves to the number format. If that is overridden
    // too, the next block carries it on to the digit grouping, so this block has to come first.
    if (o.angle) {
        SetVisible(state, kVisibleChooses, P1Angle, false);
        SetVisible(state, kVisibleLabels, P1LabelAngle, true);
        if (state->currentKind == kDialogChoose && state->currentIndex == P1Angle)
            state->currentIndex = P1Format;
    }
    // One label stands in for both the format and its digits, so the two are hidden together.
    if (o.format) {
        SetVisible(state, kVisibleChooses, P1Format, false);
        SetVisible(state, kVisibleChooses, P1Digits, false);
        SetVisible(state, kVisibleLabels, P1LabelFormat, true);
        if (state->currentKind == kDialogChoose && (state->currentIndex == P1Format || state->currentIndex == P1Digits))
            state->currentIndex = P1Grouping;
    } else if (System().GetNumberFormat() == 0) {
        SetVisible(state, kVisibleChooses, P1Digits, false);
    }
    if (o.complex) {
        SetVisible(state, kVisibleChooses, P1ComplexForm, false);
        SetVisible(state, kVisibleChecks, P1ComplexResults, false);
        SetVisible(state, kVisibleLabels, P1LabelComplex, true);
    }
    if (state->currentKind == kDialogChoose && state->currentIndex == P1Angle && o.angle && o.format)
        state->currentIndex = P1Grouping;
}

// Fills page 2 in the same way; the clock fields are loaded through the index table that
// clock_settings shares with this form.
void LoadPage2(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    // Sizes 2 to 4 map to rows 0 to 2, so size 3 is Medium Font. The subtraction is done in int so
    // that a size below 2 goes negative and clamps to row 0 instead of wrapping round.
    state->choices[P2Font] = std::uint32_t(std::clamp(int(s.fontSize) - 2, 0, 2));
    state->checkBits = ((s.homeFlags & HomeFlagTextbook) ? 1u << P2Textbook : 0u) |
                       ((s.homeFlags & HomeFlagTitleTime) ? 1u << P2ClockInHeader : 0u) |
                       ((s.homeFlags & HomeFlagDescriptiveMenus) ? 1u << P2MenuDisplay : 0u);
    form->SetFieldText(P2Name, System().calcName);

    LoadClockFields(form, kClockFields);

    state->visible[kVisibleChooses] = (1u << 6) - 1;
    state->visible[kVisibleChecks] = 7;
    // Only the date group of the current format is shown: for format 1 the shift is 3 + 3 * 1 = 6,
    // which sets bits 6 to 8, the day-month-year edits.
    state->visible[kVisibleEdits] = (1u << P2Name) | (1u << P2Hour) | (1u << P2Minute) | (7u << (P2DateFirst + 3 * DateFormat()));
    if (System().examState.active) {
        // Exam mode keeps the clock as it is: time and date are not offered.
        state->visible[kVisibleEdits] = 1u << P2Name;
        SetVisible(state, kVisibleChooses, P2TimeFormat, false);
        SetVisible(state, kVisibleChooses, P2DateFormat, false);
        SetVisible(state, kVisibleChecks, P2ClockInHeader, false);
    }
    // After a change of date format the focused edit can belong to a group that is now hidden. The
    // focus then moves to the first edit of the current group, for example edit 9 for format 2.
    if (state->currentKind == kDialogEdit && !form->IsVisible(kDialogEdit, state->currentIndex))
        state->currentIndex = std::uint32_t(P2DateFirst + 3 * DateFormat());
}

// Reads the whole page anew rather than one field, because one change can alter others: setting
// the signed check may lower the width, and a new date format swaps the date edits.
void Load(Cdialog *form)
{
    if (!g_system)
        return;
    if (IsPage1(form))
        LoadPage1(form);
    else
        LoadPage2(form);
    form->flags |= kFlagNeedsRepaint;
}

// ---- checking typed values ----

bool CheckPage1Value(const Cdialog *form, int index, double x)
{
    // Page 1 has a single edit, the integer width. It must be a whole number from 1 to 64, or to
    // 63 when signed; 12.5 fails the trunc comparison.
    if (index != 0)
        return true;
    const bool isSigned = form->state->checkBits & (1u << P1Signed);
    return x == std::trunc(x) && x >= 1 && x <= (isSigned ? 63 : 64);
}

bool CheckPage2Value(const Cdialog *form, int index, double x) { return CheckClockValue(form, kClockFields, index, x); }

// ---- changes ----

void ChangePage1Choice(int index, std::uint32_t item)
{
    TCalcSettings &s = Settings();
    switch (index) {
    case P1Angle:
        s.angle = item;
        // Each write to the angle is followed by this sync, here and in ResetPage.
        System().SyncCasAngle();
        break;
    case P1Format: s.format = item; break;
    case P1Digits: s.digits = item; break;
    case P1Grouping: s.separator = item; break;
    case P1Language:
        s.language = LanguageCodeOfItem(item);
        // The language is written to the settings record at once, as the calculator name is; the
        // other cases here change only the settings in memory.
        WriteSettingsRecord();
        break;
    case P1Base: s.base = std::uint8_t(item); break;
    case P1Entry:
        // The entry mode is a small bit field inside homeFlags. The old bits are cleared and the
        // shifted row is masked, so the neighbouring flags keep their values.
        s.homeFlags = (s.homeFlags & ~HomeFlagEntryMask) | ((item << HomeFlagEntryShift) & HomeFlagEntryMask);
        break;
    case P1ComplexForm:
        s.complexFlags = item ? s.complexFlags | ComplexFlagDisplayForm : s.complexFlags & ~ComplexFlagDisplayForm;
        break;
    default: break;
    }
}

void ChangePage1Check(int index, bool on)
{
    TCalcSettings &s = Settings();
    if (index == P1ComplexResults) {
        s.complexFlags = on ? s.complexFlags | ComplexFlagAllowed : s.complexFlags & ~ComplexFlagAllowed;
    } else if (index == P1Signed) {
        // Setting the check turns the width negative with a limit of 63, so 64 becomes -63.
        // Clearing it again gives 63, as the former 64 is not remembered.
        const int width = std::abs(int(s.bits));
        SetWidth(on ? -std::min(width, 63) : width);
    }
}

void ChangePage2Choice(int index, std::uint32_t item)
{
    TCalcSettings &s = Settings();
    switch (index) {
    case P2Font:
        // Reverses the offset used in LoadPage2, so row 0 stores size 2. The equation cache is
        // emptied and the command line's height updated along with the new size.
        s.fontSize = item + 2;
        EqwCache().Clear();
        System().commandLine.UpdateHeight();
        break;
    default: ChangeClockChoice(kClockFields, index, item); break;
    }
}

// What value points to depends on the field: UTF-16 text for the name, a decimal real for the
// clock and date edits. The index must therefore be tested before the cast.
void ChangePage2Edit(Cdialog *form, int index, void *value)
{
    if (index == P2Name) {
        const auto *text = static_cast<const char16_t *>(value);
        // The old name is wiped first so that a shorter one leaves no tail: AB typed over WXYZ
        // would otherwise read ABYZ. A null text leaves the name empty.
        std::fill(std::begin(System().calcName), std::end(System().calcName), u'\0');
        for (int i = 0; text && i < kNameUnits && text[i]; ++i)
            System().calcName[i] = text[i];
        WriteSettingsRecord();
        return;
    }
    ChangeClockEdit(form, kClockFields, index, static_cast<const TBcdReal *>(value));
}

// ---- reset ----

void ResetPage(const Cdialog *form)
{
    // Restores the defaults of the page on show only, and on page 1 skips whatever the current app
    // overrides.
    const TCalcSettings &d = DefaultCalcSettings();
    TCalcSettings &s = Settings();
    if (IsPage1(form)) {
        const TOverrides o = CurrentOverrides();
        if (!o.angle) {
            s.angle = d.angle;
            System().SyncCasAngle();
        }
        if (!o.format) {
            s.format = d.format;
            s.digits = d.digits;
        }
        if (!o.complex)
            s.complexFlags = d.complexFlags;
        s.separator = d.separator;
        s.base = d.base;
        s.bits = d.bits;
        s.homeFlags = (s.homeFlags & ~HomeFlagEntryMask) | (d.homeFlags & HomeFlagEntryMask);
        // The record is written only if the language really changes, sparing a write on most
        // resets.
        if (s.language != d.language) {
            s.language = d.language;
            WriteSettingsRecord();
        }
        return;
    }
    s.fontSize = d.fontSize;
    EqwCache().Clear();
    // homeFlags also holds the entry mode, which belongs to page 1, so only the three flags
    // offered as checks here are replaced.
    const std::uint32_t flags = HomeFlagTextbook | HomeFlagTitleTime | HomeFlagDescriptiveMenus;
    s.homeFlags = (s.homeFlags & ~flags) | (d.homeFlags & flags);
    ResetClockSettings();
}

// Handles every event of both pages. The field number carries its kind: checks start at 0, chooses
// at 0x100 and edits at 0x200, so 0x102 is choose 2. For a value check, 1 accepts the input and 0
// refuses it.
int FormEvent(Cdialog *form, int code, void *value, int field)
{
    if (!g_system)
        return 0;
    switch (code) {
    case kDialogInit:
    case kDialogOpened:
        Load(form);
        return 0;
    case kDialogChanged:
        if (IsPage1(form)) {
            if (field >= 0x200) {
                // A missing value becomes width 0, which fails the range test and leaves bits
                // alone; the Load below then shows the stored width again. With the signed check
                // set, a typed 64 is stored as -63.
                const int width = value ? int(RealToDouble(static_cast<const TBcdReal *>(value))) : 0;
                if (width >= 1 && width <= 64)
                    SetWidth((form->state->checkBits & (1u << P1Signed)) ? -std::min(width, 63) : width);
            } else if (field >= 0x100) {
                // For chooses and checks, value is not a pointer to data but the row number or the
                // on/off state itself, hence the integer cast.
                ChangePage1Choice(field - 0x100, std::uint32_t(reinterpret_cast<std::intptr_t>(value)));
            } else {
                ChangePage1Check(field, reinterpret_cast<std::intptr_t>(value) != 0);
            }
        } else {
            if (field >= 0x200)
                ChangePage2Edit(form, field - 0x200, value);
            else if (field >= 0x100)
                ChangePage2Choice(field - 0x100, std::uint32_t(reinterpret_cast<std::intptr_t>(value)));
            else {
                const std::uint32_t flag = field == P2Textbook        ? HomeFlagTextbook
                                           : field == P2ClockInHeader ? HomeFlagTitleTime
                                                                      : HomeFlagDescriptiveMenus;
                SetFlag(flag, reinterpret_cast<std::intptr_t>(value) != 0);
            }
        }
        Load(form);
        return 1;
    case kDialogCheckValue: {
        // Chooses and checks give a negative index here and are accepted unread, because their
        // value is no pointer to a real.
        const int index = field - 0x200;
        if (!value || index < 0)
            return 1;
        const double x = RealToDouble(static_cast<const TBcdReal *>(value));
        if (IsPage1(form) ? CheckPage1Value(form, index, x) : CheckPage2Value(form, index, x))
            return 1;
        // The message has to be set before refusing: page 1 reports a value out of range, page 2
        // an invalid input.
        form->pendingMessage = IsPage1(form) ? kStringOutOfRange : kStringInvalidInput;
        return 0;
    }
    case kDialogFormatValue: {
        auto *format = static_cast<TDialogFormat *>(value);
        if (!IsPage1(form) && field == P2Name)
            return 0;
        // Every numeric field of this form holds a whole number.
        return FormatWholeNumber(format) ? 1 : 0;
    }
    case kDialogReset:
        ResetPage(form);
        Load(form);
        return 0;
    default:
        return 0;
    }
}

// Builds the field tables and links the two pages. All of it is static and initialized on the
// first call only, since the pages keep pointers to the arrays; later calls change nothing.
void Prepare()
{
    // The order is that of the P1 enum, not of the screen: Language is entry 4 but sits lowest, at
    // y 180. The first three numbers are x, y and width.
    static const TDialogChoose chooses1[8] = {
        Choose(141, 24, 172, TextList<kAngleItems, 2>(), u"Angle Measure", u"Choose angle measure"),
        Choose(141, 50, 131, IdList<kFormatIds, 6>(), u"Number Format", u"Choose format for numbers"),
        Choose(276, 50, 37, TextList<kDigitItems, 12>(), nullptr, u"Choose decimal places to display"),
        Choose(141, 76, 172, TextList<kGroupingItems, 11>(), u"Digit Grouping", u"Choose digit grouping display"),
        Choose(141, 180, 172, TextList<kLanguageItems, 8>(), u"Language", u"Choose your language"),
        Choose(141, 128, 94, TextList<kBaseItems, 4>(), u"Integers", u"Choose the default base for integers"),
        Choose(141, 102, 172, TextList<kEntryItems, 3>(), u"Entry", u"Choose entry method"),
        Choose(141, 154, 94, TextList<kComplexItems, 2>(), u"Complex", u"Choose default complex display"),
    };
    static const TDialogCheck checks1[2] = {
        Check(241, 154, 37, nullptr, u"Allow complex output from real input"),
        Check(298, 128, 15, nullptr, u"Use signed integers by default"),
    };
    static const TDialogEdit edits1[1] = {
        Edit(241, 128, 37, nullptr, u"Enter the number of bits for integers(1-64)", true),
    };
    // In the order of the P1Label enum, each at the y of the field it replaces: 24, 50 and 154.
    static const TDialogLabel labels1[3] = {
        FreeLabel(24, u"Angle Measure: See Symbolic Setup"),
        FreeLabel(50, u"Number Format: See Symbolic Setup"),
        FreeLabel(154, u"Complex mode: See Symbolic Setup"),
    };
    static const TDialogChoose chooses2[6] = {
        Choose(141, 24, 172, TextList<kFontItems, 3>(), u"Font Size", u"Choose the main font size"),
        Choose(141, 180, 125, TextList<kThemeItems, 2>(), u"Color Theme", u"Choose system color theme"),
        Choose(272, 180, 40, TextList<kShadeItems, 6>(), nullptr, u"Choose color shade"),
        Choose(247, 102, 40, TextList<kTimeFormatItems, 3>(), nullptr, u"Choose time format"),
        Choose(141, 154, 125, TextList<kDateFormatItems, 3>(), nullptr, u"Choose date display format"),
        Choose(272, 154, 40, TextList<kWeekdayItems, 7>(), nullptr, u"Choose first day of week"),
    };
    static const TDialogCheck checks2[3] = {
        Check(141, 76, 31, u"Textbook Display", u"Use textbook function display"),
        Check(294, 102, 18, nullptr, u"Display clock in header"),
        Check(282, 76, 31, u"Menu Display", u"Use descriptive names in command menus"),
    };
    // The three date groups all lie at y 128 and overlap, which works because LoadPage2 shows at
    // most one of them. The last argument is false for the name alone, the one edit that takes
    // text.
    static const TDialogEdit edits2[12] = {
        Edit(141, 50, 172, u"Calculator Name", u"Enter a name for your calculator", false),
        Edit(141, 102, 40, u"Time", u"Enter hour", true),
        Edit(194, 102, 40, nullptr, u"Enter minute", true),
        Edit(141, 128, 65, u"Date", u"Enter year", true),
        Edit(219, 128, 40, nullptr, u"Enter month", true),
        Edit(272, 128, 40, nullptr, u"Enter day", true),
        Edit(141, 128, 40, u"Date", u"Enter day", true),
        Edit(194, 128, 40, nullptr, u"Enter month", true),
        Edit(247, 128, 65, nullptr, u"Enter year", true),
        Edit(141, 128, 40, u"Date", u"Enter month", true),
        Edit(194, 128, 40, nullptr, u"Enter day", true),
        Edit(247, 128, 65, nullptr, u"Enter year", true),
    };
    // The initializer runs once and fills both pages. The counts are written by hand and must
    // match the arrays above.
    static const bool ready = [] {
        TDialogPage &p = g_page1;
        p.labelCount = 3;
        p.labels = labels1;
        p.chooseCount = 8;
        p.chooses = chooses1;
        p.checkCount = 2;
        p.checks = checks1;
        p.editCount = 1;
        p.edits = edits1;
        p.initialKind = kDialogChoose;
        p.next = &g_page2;
        p.event = FormEvent;
        p.userData = kStringTitle;
        p.helpTopic = kHelpPage1;
        TDialogPage &q = g_page2;
        q.chooseCount = 6;
        q.chooses = chooses2;
        q.checkCount = 3;
        q.checks = checks2;
        q.editCount = 12;
        q.edits = edits2;
        q.initialKind = kDialogChoose;
        q.previous = &g_page1;
        q.event = FormEvent;
        q.userData = kStringTitle;
        q.helpTopic = kHelpPage2;
        return true;
    }();
    (void)ready;
}

void EnterView(const TAppViewEntry *) { OpenHomeSettings(); }

} // namespace

// A row outside the list falls back to code 1, English.
std::uint32_t LanguageCodeOfItem(std::uint32_t item) { return item < 8 ? kLanguageCodes[item] : 1; }

// The reverse lookup: code 4 gives row 0, and an unknown code gives row 1, again English.
std::uint32_t LanguageItemOfCode(std::uint32_t code)
{
    for (std::uint32_t i = 0; i < 8; ++i)
        if (kLanguageCodes[i] == code)
            return i;
    return 1;
}

// Opens the form at page 1 and returns it, or null when there is no system or the dialog does not
// open.
Cdialog *OpenHomeSettings()
{
    if (!g_system)
        return nullptr;
    g_system->LoadExamModes();
    Prepare();
    // Set at each opening, after the exam modes are loaded, and not in Prepare, whose page setup
    // runs only once.
    g_page2.next = ExamUi::PageAfterSettings(&g_page2);
    Cdialog *form = OpenDialog(&g_page1, 0);
    if (form)
        form->flags |= kFormWindowFlag;
    return form;
}

// The callbacks for the system's view table; InstallHomeScreenHooks registers them as the Home
// Settings view.
TAppViewEntry HomeSettingsViewEntry()
{
    TAppViewEntry entry;
    entry.enter = EnterView;
    entry.leave = LeaveFormView;
    return entry;
}
