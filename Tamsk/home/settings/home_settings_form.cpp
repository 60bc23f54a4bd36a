/*
 * Puts two linked input-form pages over the settings held in g_system and applies accepted changes
 * at once. One handler serves both pages: it stores the changed field and then runs Load, which
 * fills the page state again from the settings, so the settings are the source and the page state
 * a copy. Prepare builds the page records on its first run and has to come before the form is
 * opened. The view entry at the end supplies the hooks through which the screen is entered, left
 * and restored.
 */
#include "Tamsk/home/settings/home_settings_form.h"

#include "Tamsk/eqw/layout/eqw_cache.h"
#include "Tamsk/home/exam/exam_screens.h"
#include "Tamsk/home/settings/clock_settings.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/home/settings/settings_items.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The form's own names sit in a namespace of their own: the using-directives
// below would otherwise reach the files compiled after this one in a unity
// build.
namespace home_settings {
namespace {

using form_fields::CheckId;
using form_fields::ChooseId;
using form_fields::EditId;
using form_fields::LabelId;
using settings_choices::IdList;
using settings_choices::TextList;
using namespace settings_items;
using namespace clock_settings;

constexpr std::uint32_t kSettingsStringTitle = 39;
// Page 1 answers a refused value with this message, page 2 with the one below.
constexpr std::uint32_t kSettingsStringOutOfRange = 68;
constexpr std::uint32_t kStringInvalidInput = 677;
constexpr std::uint32_t kSettingsHelpPage1 = 5, kSettingsHelpPage2 = 6;
constexpr std::uint32_t kFormWindowFlag = 0x200;
// At most this many UTF-16 units of a typed name are kept; the rest is cut.
constexpr int kNameUnits = 31;

// ---- item lists ----

// "Radians", "Degrees".
constexpr std::uint32_t kSettingsAngleIds[] = {21, 22};
// Deutsch, English, Espanol, Francais, Nederlands, Portugues, Chinese, Japanese.
constexpr std::uint32_t kLanguageIds[] = {1421, 77, 1422, 80, 1423, 1424, 81, 82};
// Runs parallel to kLanguageIds: the position is the list item, the value is the code kept in
// settings.language. Item 0 stores code 4, and code 2 is found again at item 6. Reordering one
// table means reordering the other.
constexpr std::uint32_t kLanguageCodes[] = {4, 1, 5, 3, 6, 7, 2, 8};
// "Binary", "Octal", "Decimal", "Hex".
constexpr std::uint32_t kSettingsBaseIds[] = {1707, 1708, 1709, 1710};
// "Textbook", "Algebraic", "RPN".
constexpr std::uint32_t kEntryIds[] = {1901, 1902, 1903};
// "a+b*i", "(a,b)".
constexpr std::uint32_t kComplexIds[] = {1984, 1985};
// "Small Font", "Medium Font", "Large Font".
constexpr std::uint32_t kFontIds[] = {1087, 1086, 1085};

// Page 1 fields.
enum : int { P1Angle, P1Format, P1Digits, P1Grouping, P1Language, P1Base, P1Entry, P1ComplexForm };
// Each kind of field counts from zero on its own, in the order of the arrays in Prepare. The
// numbers are also bit positions in the check and visibility masks. Change events carry them with
// an offset: checks from 0, chooses from 0x100, edits from 0x200.
enum : int { P1ComplexResults, P1Signed };
enum : int { P1LabelAngle, P1LabelFormat, P1LabelComplex };
// Page 2 fields.
enum : int { P2Font, P2Theme, P2Shade, P2TimeFormat, P2DateFormat, P2Weekday };
enum : int { P2Textbook, P2ClockInHeader, P2MenuDisplay };
enum : int { P2Name, P2Hour, P2Minute, P2DateFirst = 3 };
// The date fields of each format: edits 3-5, 6-8 or 9-11.
constexpr TClockFields kClockFields = {P2Theme, P2Shade, P2TimeFormat, P2DateFormat, P2Weekday, P2Hour, P2Minute, P2DateFirst};

// A label as wide as the form that stands in for overridden fields. Its y must be that of the row
// it replaces, because the fields are hidden when it is shown.
TDialogLabel FreeLabel(int y, std::uint32_t text)
{
    TDialogLabel l;
    l.x = 0;
    l.y = y;
    l.width = 313;
    l.text = LabelId(text);
    return l;
}

// The two records link to each other by address and IsPage1 tells the pages apart by address, so
// they live here for the whole run and are not copied.
TDialogPage g_page1, g_page2;

bool IsPage1(const Cdialog *form) { return form->page == &g_page1; }

// ---- the system's settings ----

CSystem &System() { return *g_system; }
// Uses g_system without testing it, as System does. Load and SettingsFormEvent return early when
// it is null, and the helpers they call rely on that.
TCalcSettings &Settings() { return g_system->settings; }

// The groups of settings the current app sets for itself. A true member hides the group's fields
// on page 1 and keeps ResetPage away from them.
struct TOverrides {
    bool angle = false, format = false, complex = false;
};

// A nonzero value in the app's descriptor counts as an override. Without a system or a current app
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

void SetWidth(int width)
{
    // One signed byte holds two settings: the magnitude is the integer width and a negative sign
    // means signed integers. 32 bits signed is stored as -32. The typed widths that reach this
    // line run from -63 to 64, so the cast loses nothing.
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
    // Bit n of a mask stands for field n of that kind, so index 2 changes the bit of value 4 and
    // leaves the others alone.
    const std::uint32_t bit = 1u << index;
    state->visible[set] = on ? state->visible[set] | bit : state->visible[set] & ~bit;
}

void LoadPage1(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    // A stored value beyond the end of its list shows as the last item, so an angle of 5 selects
    // item 1. The setting itself is not corrected here.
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
    // The edit shows the width without its sign, which the Signed check above has taken: -63
    // appears as 63 with the check set.
    form->SetFieldValue(0, Real(std::abs(int(s.bits))));

    const TOverrides o = CurrentOverrides();
    // Every mask starts from its full set on each load, so a field hidden last time comes back
    // once its reason is gone. Eight chooses give 0xFF, two checks give 3.
    state->visible[kVisibleChooses] = (1u << 8) - 1;
    state->visible[kVisibleChecks] = 3;
    state->visible[kVisibleEdits] = 1;
    state->visible[kVisibleLabels] = 0;
    if (o.angle) {
        SetVisible(state, kVisibleChooses, P1Angle, false);
        SetVisible(state, kVisibleLabels, P1LabelAngle, true);
        // The focus may not stay on a hidden field, so it moves to the next one. If the format is
        // overridden as well, the step below carries it on from Format to Grouping.
        if (state->currentKind == kDialogChoose && state->currentIndex == P1Angle)
            state->currentIndex = P1Format;
    }
    if (o.format) {
        // Format and digits share one row, so both go and a single label takes their place.
        SetVisible(state, kVisibleChooses, P1Format, false);
        SetVisible(state, kVisibleChooses, P1Digits, false);
        SetVisible(state, kVisibleLabels, P1LabelFormat, true);
        if (state->currentKind == kDialogChoose && (state->currentIndex == P1Format || state->currentIndex == P1Digits))
            state->currentIndex = P1Grouping;
    } else if (System().GetNumberFormat() == 0) {
        // Number format 0 is shown without a digit count. This is no override, so no label
        // appears.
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

void LoadPage2(Cdialog *form)
{
    TDialogPageState *state = form->state;
    const TCalcSettings &s = Settings();
    // Font sizes 2, 3 and 4 are items 0, 1 and 2. A size outside that range is shown as the
    // nearest item; ChangePage2Choice adds the 2 back.
    state->choices[P2Font] = std::uint32_t(std::clamp(int(s.fontSize) - 2, 0, 2));
    state->checkBits = ((s.homeFlags & HomeFlagTextbook) ? 1u << P2Textbook : 0u) |
                       ((s.homeFlags & HomeFlagTitleTime) ? 1u << P2ClockInHeader : 0u) |
                       ((s.homeFlags & HomeFlagDescriptiveMenus) ? 1u << P2MenuDisplay : 0u);
    form->SetFieldText(P2Name, System().calcName);

    // The clock, date and theme fields are handled by shared code, which finds them on this page
    // through the index table.
    LoadClockFields(form, kClockFields);

    state->visible[kVisibleChooses] = (1u << 6) - 1;
    state->visible[kVisibleChecks] = 7;
    // Three sets of date edits lie over each other on the same row, and just the set of the
    // current format is made visible. Format 1 gives 7 << 6, which is edits 6, 7 and 8.
    state->visible[kVisibleEdits] = (1u << P2Name) | (1u << P2Hour) | (1u << P2Minute) | (7u << (P2DateFirst + 3 * DateFormat()));
    if (System().examState.active) {
        // Exam mode keeps the clock as it is: time and date are not offered.
        state->visible[kVisibleEdits] = 1u << P2Name;
        // These are taken out one by one, which leaves the font, theme, shade and weekday lists in
        // place.
        SetVisible(state, kVisibleChooses, P2TimeFormat, false);
        SetVisible(state, kVisibleChooses, P2DateFormat, false);
        SetVisible(state, kVisibleChecks, P2ClockInHeader, false);
    }
    // An edit of another date format may still hold the focus. With edit 4 focused and format 1 in
    // force, the focus goes to edit 6, the first of that set.
    if (state->currentKind == kDialogEdit && !form->IsVisible(kDialogEdit, state->currentIndex))
        state->currentIndex = std::uint32_t(P2DateFirst + 3 * DateFormat());
}

void Load(Cdialog *form)
{
    // Without a system there is nothing to show, and the page state stays as it was.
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
    // The width is the one edit on page 1, so other indexes have nothing to check.
    if (index != 0)
        return true;
    const bool isSigned = form->state->checkBits & (1u << P1Signed);
    // The value must be whole: 32.5 and 0 are refused, and 64 passes only while Signed is off,
    // since the signed form stops at 63.
    return x == std::trunc(x) && x >= 1 && x <= (isSigned ? 63 : 64);
}

bool CheckPage2Value(const Cdialog *form, int index, double x) { return CheckClockValue(form, kClockFields, index, x); }

// ---- changes ----

void ChangePage1Choice(int index, std::uint32_t item)
{
    // For angle, format, digits, grouping and base the item number is the stored value. The
    // language goes through its code table, while the entry mode and the complex form are bits
    // inside flag words.
    TCalcSettings &s = Settings();
    switch (index) {
    case P1Angle:
        s.angle = item;
        // The call takes no argument, so the new angle has to be stored before it.
        System().SyncCasAngle();
        break;
    case P1Format: s.format = item; break;
    case P1Digits: s.digits = item; break;
    case P1Grouping: s.separator = item; break;
    case P1Language:
        s.language = LanguageCodeOfItem(item);
        // The language is part of the saved record, so it must be in the settings before the
        // record is written.
        WriteSettingsRecord();
        break;
    case P1Base: s.base = std::uint8_t(item); break;
    case P1Entry:
        // The old mode is cleared before the new one is put in. Masking the shifted item keeps it
        // from reaching neighbouring flags, which belong to page 2.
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
        const int width = std::abs(int(s.bits));
        // The sign changes and the width is kept, except that 64 becomes 63 when signed integers
        // are switched on. Switching them off again leaves 63, not 64.
        SetWidth(on ? -std::min(width, 63) : width);
    }
}

void ChangePage2Choice(int index, std::uint32_t item)
{
    TCalcSettings &s = Settings();
    switch (index) {
    case P2Font:
        s.fontSize = item + 2;
        // The new size is stored before these two calls, so layouts and the command line's height
        // are worked out afresh with it.
        EqwCache().Clear();
        System().commandLine.UpdateHeight();
        break;
    default: ChangeClockChoice(kClockFields, index, item); break;
    }
}

void ChangePage2Edit(Cdialog *form, int index, void *value)
{
    // The name arrives as text, while the other edits of this page deliver a real number, so the
    // cast depends on the index.
    if (index == P2Name) {
        const auto *text = static_cast<const char16_t *>(value);
        // The whole array is zeroed first, so a short name leaves no tail of a longer one: AB
        // typed over ABCD gives AB. A null text leaves the name empty.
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
    const TCalcSettings &d = DefaultCalcSettings();
    TCalcSettings &s = Settings();
    if (IsPage1(form)) {
        // Overridden groups are skipped because their fields are hidden: the user would otherwise
        // reset something the page does not show.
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
        // homeFlags serves both pages. Only the entry bits are taken from the defaults here, and
        // the display switches wait for a reset on page 2.
        s.homeFlags = (s.homeFlags & ~HomeFlagEntryMask) | (d.homeFlags & HomeFlagEntryMask);
        // The record is written only if the language really changes, which spares a needless
        // write.
        if (s.language != d.language) {
            s.language = d.language;
            WriteSettingsRecord();
        }
        return;
    }
    s.fontSize = d.fontSize;
    EqwCache().Clear();
    // The counterpart of the entry mask above: the three switches of this page are reset and the
    // entry mode is kept.
    const std::uint32_t flags = HomeFlagTextbook | HomeFlagTitleTime | HomeFlagDescriptiveMenus;
    s.homeFlags = (s.homeFlags & ~flags) | (d.homeFlags & flags);
    ResetClockSettings();
}

// Handles the events of both pages. The return value depends on the event: a change returns 1 once
// handled, a value check returns 1 to accept and 0 to refuse, and filling or resetting the page
// returns 0.
int SettingsFormEvent(Cdialog *form, int code, void *value, int field)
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
                // A missing value counts as width 0, which fails the range test, so the stored
                // width stays and the Load below shows it again. With Signed on, 64 is stored as
                // -63.
                const int width = value ? int(RealToDouble(static_cast<const TBcdReal *>(value))) : 0;
                if (width >= 1 && width <= 64)
                    SetWidth((form->state->checkBits & (1u << P1Signed)) ? -std::min(width, 63) : width);
            } else if (field >= 0x100) {
                // For chooses and checks the pointer argument carries the number itself and is not
                // an address, so it must not be dereferenced.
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
                // The page has three checks, so the last branch stands for P2MenuDisplay.
                const std::uint32_t flag = field == P2Textbook        ? HomeFlagTextbook
                                           : field == P2ClockInHeader ? HomeFlagTitleTime
                                                                      : HomeFlagDescriptiveMenus;
                SetFlag(flag, reinterpret_cast<std::intptr_t>(value) != 0);
            }
        }
        // One change can affect other fields, such as the digit list after a new number format or
        // the date edits after a new date format, so the whole page is filled again.
        Load(form);
        return 1;
    case kDialogCheckValue: {
        const int index = field - 0x200;
        // Fields below 0x200 are not edits, and without a value there is nothing to refuse.
        if (!value || index < 0)
            return 1;
        const double x = RealToDouble(static_cast<const TBcdReal *>(value));
        if (IsPage1(form) ? CheckPage1Value(form, index, x) : CheckPage2Value(form, index, x))
            return 1;
        // The message must be set before returning 0, since the return value says only that the
        // value was refused.
        form->pendingMessage = IsPage1(form) ? kSettingsStringOutOfRange : kStringInvalidInput;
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
        // The defaults went into the settings, so the page has to be filled again to show them.
        Load(form);
        return 0;
    default:
        return 0;
    }
}

void Prepare()
{
    // Static because the page records keep using these arrays after Prepare returns. The order is
    // the field number, not the place on the screen: Language is number 4 but lies at y 180, below
    // the integer base, number 5, at y 128.
    static const TDialogChoose chooses1[8] = {
        ChooseId(141, 24, 172, IdList<kSettingsAngleIds, 2>(), 17, 23),   // "Angle Measure"
        ChooseId(141, 50, 131, IdList<kFormatIds, 6>(), kStringNumberFormat, kStringFormatHint),
        ChooseId(276, 50, 37, TextList<kDigitItems, 12>(), 0, kStringDigitsHint),
        ChooseId(141, 76, 172, TextList<kGroupingItems, 11>(), kStringGrouping, kStringGroupingHint),
        ChooseId(141, 180, 172, IdList<kLanguageIds, 8>(), 85, 84),     // "Language"
        ChooseId(141, 128, 94, IdList<kSettingsBaseIds, 4>(), 1712, 1711),      // "Integers"
        ChooseId(141, 102, 172, IdList<kEntryIds, 3>(), 1899, 1900),    // "Entry"
        ChooseId(141, 154, 94, IdList<kComplexIds, 2>(), 20, 1986),     // "Complex"
    };
    static const TDialogCheck checks1[2] = {
        CheckId(241, 154, 37, 0, 38),     // complex results from real input
        CheckId(298, 128, 15, 0, 1983),   // signed integers
    };
    static const TDialogEdit edits1[1] = {
        EditId(241, 128, 37, 0, 1713, true),   // integer width
    };
    // Each label has the y of the row it replaces: 24 for the angle, 50 for format and digits, 154
    // for the complex fields.
    static const TDialogLabel labels1[3] = {
        FreeLabel(24, 1355),    // "Angle Measure: See Symbolic Setup"
        FreeLabel(50, 1356),    // "Number Format: See Symbolic Setup"
        FreeLabel(154, 1357),   // "Complex mode: See Symbolic Setup"
    };
    static const TDialogChoose chooses2[6] = {
        ChooseId(141, 24, 172, IdList<kFontIds, 3>(), 1091, 1088),   // "Font Size"
        ChooseId(141, 180, 125, IdList<kThemeIds, 2>(), kStringTheme, kStringThemeHint),
        ChooseId(272, 180, 40, TextList<kShadeItems, 6>(), 0, kStringShadeHint),
        ChooseId(247, 102, 40, IdList<kTimeFormatIds, 3>(), 0, kStringTimeFormatHint),
        ChooseId(141, 154, 125, IdList<kDateFormatIds, 3>(), 0, kStringDateFormatHint),
        ChooseId(272, 154, 40, WeekdayList(), 0, kStringWeekdayHint),
    };
    static const TDialogCheck checks2[3] = {
        CheckId(141, 76, 31, 1144, 1143),   // "Textbook Display"
        CheckId(294, 102, 18, 0, 1764),     // clock in header
        CheckId(282, 76, 31, 1145, 1146),   // "Menu Display"
    };
    // The name, the hour and the minute come first, then three sets of three in the order of
    // kDateFormatIds: year first, day first, month first. LoadPage2 counts on sets of exactly
    // three starting at index 3.
    static const TDialogEdit edits2[12] = {
        EditId(141, 50, 172, 1090, 1089, false),   // "Calculator Name"
        EditId(141, 102, 40, kStringTime, kStringHour, true),
        EditId(194, 102, 40, 0, kStringMinute, true),
        EditId(141, 128, 65, kStringDate, kStringYear, true),
        EditId(219, 128, 40, 0, kStringMonth, true),
        EditId(272, 128, 40, 0, kStringDay, true),
        EditId(141, 128, 40, kStringDate, kStringDay, true),
        EditId(194, 128, 40, 0, kStringMonth, true),
        EditId(247, 128, 65, 0, kStringYear, true),
        EditId(141, 128, 40, kStringDate, kStringMonth, true),
        EditId(194, 128, 40, 0, kStringDay, true),
        EditId(247, 128, 65, 0, kStringYear, true),
    };
    // The initializer of a local static runs once, so later calls keep the finished pages. Page 1
    // can point to page 2 before that is filled because only the address is taken.
    static const bool ready = [] {
        g_page1 = DialogPage(0, kDialogChoose)
                      .Labels(labels1, 3)
                      .Chooses(chooses1, 8)
                      .Checks(checks1, 2)
                      .Edits(edits1, 1)
                      .Next(&g_page2)
                      .Event(SettingsFormEvent)
                      .UserData(kSettingsStringTitle)
                      .Help(kSettingsHelpPage1);
        // No next page is given here; OpenHomeSettings sets it at each opening.
        g_page2 = DialogPage(0, kDialogChoose)
                      .Chooses(chooses2, 6)
                      .Checks(checks2, 3)
                      .Edits(edits2, 12)
                      .Previous(&g_page1)
                      .Event(SettingsFormEvent)
                      .UserData(kSettingsStringTitle)
                      .Help(kSettingsHelpPage2);
        return true;
    }();
    (void)ready;
}

void SettingsEnterView(const TAppViewEntry *) { OpenHomeSettings(); }

// The form's page, field and half-typed value, except a password half typed
// on the exam pages: whoever opens the screen next would find it in the
// entry line. Its page and field are kept, the text is not.
void SettingsGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    FormViewGetState(entry, length, data);
    auto *block = static_cast<TViewInputState *>(*data);
    // Only a form's block that holds half-typed text can contain a password; anything else is
    // handed on as it is.
    if (!IsViewInputBlock(block, *length) || block->kind != kViewInputForm || !block->editing)
        return;
    bool editing = false;
    // The cast gives null when the view's state does not belong to a form, and the block then
    // stays unchanged.
    const auto *form = dynamic_cast<const Cdialog *>(InputStateView(editing));
    const bool examPage = form && (form->page == &ExamUi::ExamModePage() || form->page == &ExamUi::ExamInForcePage());
    if (!examPage || block->formKind != kDialogEdit || block->formIndex != ExamUi::FieldPassword)
        return;
    // The characters are overwritten too, since clearing the flag alone would leave the password
    // readable in the block.
    std::fill_n(block->Text(), block->entryLength, u'\0');
    block->editing = 0;
    block->entryCursor = 0;
}

} // namespace
} // namespace home_settings

// Both directions fall back to English: item 9 gives code 1, and code 9 gives item 1.
std::uint32_t LanguageCodeOfItem(std::uint32_t item) { return item < 8 ? home_settings::kLanguageCodes[item] : 1; }

std::uint32_t LanguageItemOfCode(std::uint32_t code)
{
    for (std::uint32_t i = 0; i < 8; ++i)
        if (home_settings::kLanguageCodes[i] == code)
            return i;
    return 1;
}

Cdialog *OpenHomeSettings()
{
    if (!g_system)
        return nullptr;
    // The exam modes are loaded before PageAfterSettings is asked which page follows.
    g_system->LoadExamModes();
    home_settings::Prepare();
    // Has to come after Prepare, whose first run assigns the whole of g_page2 and would wipe the
    // link. It is set at each opening because the answer may have changed since the last one.
    home_settings::g_page2.next = ExamUi::PageAfterSettings(&home_settings::g_page2);
    Cdialog *form = OpenDialog(&home_settings::g_page1, 0);
    // Opening may fail; the caller then gets null.
    if (form)
        form->flags |= home_settings::kFormWindowFlag;
    return form;
}

TAppViewEntry HomeSettingsViewEntry()
{
    TAppViewEntry entry;
    entry.enter = home_settings::SettingsEnterView;
    entry.leave = LeaveFormView;
    // Left and shown again, the form comes back on its page and field with
    // what was half typed.
    entry.getState = home_settings::SettingsGetState;
    // Only the saving side needs a wrapper, to drop a password. Restoring uses the general form
    // hook directly.
    entry.setState = FormViewSetState;
    return entry;
}
