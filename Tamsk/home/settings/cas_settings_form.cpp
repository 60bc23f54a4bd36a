/*
 * Two linked dialog pages edit the CAS settings, with one event handler, CasFormEvent, serving
 * both. For a changed field it reads a fresh copy with GetCasSettings, alters one member, stores
 * the whole copy with SetCasSettings and refills the page through LoadFields, so the form shows
 * what was stored rather than what was typed. The simplification level is kept apart, as bits of
 * homeFlags in the system settings. Page 1 holds choices and check boxes, page 2 six numbers whose
 * ranges come from kLimits. FirstPage has to run before either page is used, because it fills both
 * page objects.
 */
#include "Tamsk/home/settings/cas_settings_form.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/home/settings/settings_choices.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using form_fields::CheckId;
using form_fields::ChooseId;
using form_fields::LabelId;
using settings_choices::IdList;
using settings_choices::TextList;

constexpr std::uint32_t kCasStringTitle = 40;
constexpr std::uint32_t kStringOutOfRange = 68;
constexpr std::uint32_t kHelpPage1 = 13, kHelpPage2 = 14;

constexpr std::uint32_t kCasAngleIds[] = {21, 22};
constexpr std::uint32_t kCasFormatIds[] = {24, 26, 27};
constexpr const char16_t *kCasDigitItems[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"};
constexpr std::uint32_t kBaseIds[] = {1709, 1710, 1708};
constexpr std::uint32_t kSimplifyIds[] = {489, 2105, 2104};

// These values are positions in the chooses array of FirstPage and in state->choices, so the order
// here and there must stay the same.
enum : int { ChooseAngle, ChooseFormat, ChooseDigits, ChooseBase, ChooseSimplify };
// Positions in the checks array of FirstPage, and also the bit numbers in checkBits; the bits
// array in LoadFields follows the same order.
enum : int { CheckExactIntegers, CheckExact, CheckComplex, CheckSqrt, CheckComplexMode, CheckPrincipal, CheckIncreasing };

// Page 2: the accepted range, whether the field is an integer, the default.
struct TLimit {
    double low, high;
    bool integer;
    double fallback;
};
// Indexed like PageValue, SetPageValue and the edits array in FirstPage. The last member repeats
// the default passed to Edit there, so a changed default has to be changed in both places.
constexpr TLimit kLimits[6] = {
    {1, 100, true, 5}, {1, 100, true, 1}, {0, 100, true, 100}, {0, 0.01, false, 1e-12}, {0, 0.0001, false, 1e-15},
    {10, 100, true, 60},
};

TDialogEdit Edit(int y, std::uint32_t label, std::uint32_t hint, double fallback)
{
    TDialogEdit e;
    e.x = 188;
    e.y = y;
    e.width = 125;
    e.flags = dialog_edit::kNumeric;
    e.label = LabelId(label);
    e.helpId = hint;
    DoubleToReal(fallback, &e.defaultValue);
    return e;
}

int Simplification()
{
    return g_system ? int((g_system->settings.homeFlags & HomeFlagCasSimplifyMask) >> HomeFlagCasSimplifyShift) : 0;
}

// Levels above 2 are stored as 2, matching the three items of kSimplifyIds. Only the masked bits
// are replaced; the other Home flags keep their values.
void SetSimplification(std::uint32_t level)
{
    if (!g_system)
        return;
    g_system->settings.homeFlags = (g_system->settings.homeFlags & ~HomeFlagCasSimplifyMask) |
                                   ((std::min(level, 2u) << HomeFlagCasSimplifyShift) & HomeFlagCasSimplifyMask);
}

double PageValue(const TCasSettings &s, int field)
{
    switch (field) {
    case 0: return s.evalLevel;
    case 1: return s.progEvalLevel;
    case 2: return s.recursionLimit;
    case 3: return s.epsilon;
    case 4: return s.probaEpsilon;
    default: return s.newtonIterations;
    }
}

// The casts to int rely on x being in range already: callers pass either a result of Limited or a
// default from kLimits.
void SetPageValue(TCasSettings &s, int field, double x)
{
    switch (field) {
    case 0: s.evalLevel = int(x); break;
    case 1: s.progEvalLevel = int(x); break;
    case 2: s.recursionLimit = int(x); break;
    case 3: s.epsilon = x; break;
    case 4: s.probaEpsilon = x; break;
    default: s.newtonIterations = int(x); break;
    }
}

// The value as the field keeps it: integer part for integer fields, then
// limited to the range.
double Limited(int field, double x)
{
    const TLimit &limit = kLimits[field];
    if (limit.integer)
        x = std::trunc(x);
    // An infinity or NaN becomes the upper limit. For field 0, 7.9 is first cut to 7 and kept,
    // while 0.5 is cut to 0 and then raised to 1; for field 3, 0.5 comes down to 0.01.
    return std::isfinite(x) ? std::clamp(x, limit.low, limit.high) : limit.high;
}

TDialogPage g_firstPage, g_secondPage;

// Pages are told apart by address, so anything other than g_secondPage counts as the first page.
bool IsFirstPage(const Cdialog *form) { return form->page != &g_secondPage; }

void LoadFields(Cdialog *form)
{
    const TCasSettings s = GetCasSettings();
    TDialogPageState *state = form->state;
    if (IsFirstPage(form)) {
        state->choices[ChooseAngle] = s.radians ? 0 : 1;
        state->choices[ChooseFormat] = std::uint32_t(std::clamp(s.format, 0, 2));
        // Item 0 stands for one digit, so 12 digits select item 11; ChangeChoice adds the 1 back.
        state->choices[ChooseDigits] = std::uint32_t(std::clamp(s.digits - 1, 0, 11));
        // Any base other than 16 or 8 shows as item 0, which ChangeChoice stores as 0.
        state->choices[ChooseBase] = s.integerBase == 16 ? 1 : s.integerBase == 8 ? 2 : 0;
        state->choices[ChooseSimplify] = std::uint32_t(Simplification());
        // The second and sixth boxes show the opposite of the stored flag: ticked means
        // approximate or allTrigSolutions is false. ChangeCheck and ResetSettings must keep the
        // same inversion.
        const bool bits[7] = {s.exactIntegers,   !s.approximate,      s.complexVariables, s.withSqrt,
                              s.complexMode,     !s.allTrigSolutions, s.increasingPowers};
        state->checkBits = 0;
        for (int i = 0; i < 7; ++i)
            state->checkBits |= bits[i] ? 1u << i : 0u;
    } else {
        for (int i = 0; i < 6; ++i) {
            TBcdReal value;
            DoubleToReal(PageValue(s, i), &value);
            form->SetFieldValue(i, value);
        }
    }
    form->flags |= kFlagNeedsRepaint;
}

void ChangeChoice(int index, std::uint32_t item)
{
    TCasSettings s = GetCasSettings();
    switch (index) {
    case ChooseAngle: s.radians = item == 0; break;
    case ChooseFormat: s.format = int(item); break;
    case ChooseDigits: s.digits = int(item) + 1; break;
    case ChooseBase: s.integerBase = item == 1 ? 16 : item == 2 ? 8 : 0; break;
    // The level goes straight to the Home flags and is not part of s, so the store below writes
    // the CAS settings back as they were read.
    case ChooseSimplify: SetSimplification(item); break;
    default: break;
    }
    SetCasSettings(s);
}

void ChangeCheck(int index, bool on)
{
    TCasSettings s = GetCasSettings();
    switch (index) {
    case CheckExactIntegers: s.exactIntegers = on; break;
    case CheckExact: s.approximate = !on; break;
    case CheckComplex: s.complexVariables = on; break;
    case CheckSqrt: s.withSqrt = on; break;
    case CheckComplexMode: s.complexMode = on; break;
    case CheckPrincipal: s.allTrigSolutions = !on; break;
    case CheckIncreasing: s.increasingPowers = on; break;
    default: break;
    }
    SetCasSettings(s);
}

// After a change on page 1 the calculator follows the form's angle.
void FollowAngle(const Cdialog *form)
{
    if (g_system)
        g_system->SetAngleMode(form->state->choices[ChooseAngle] == 0 ? 0 : 1);
}

// One setting of a page (kind and index; kind -1: all of the page) back
// to its default.
void ResetSettings(const Cdialog *form, int kind, int index)
{
    TCasSettings s = GetCasSettings();
    // A negative kind matches every setting, which is how one routine serves both the page reset
    // and the reset of a single field.
    auto hits = [&](int k, int i) { return kind < 0 || (kind == k && index == i); };
    if (IsFirstPage(form)) {
        if (hits(kDialogChoose, ChooseFormat))
            s.format = 0;
        if (hits(kDialogChoose, ChooseDigits))
            s.digits = 12;
        if (hits(kDialogChoose, ChooseBase))
            s.integerBase = 0;
        if (hits(kDialogCheck, CheckExactIntegers))
            s.exactIntegers = true;
        if (hits(kDialogCheck, CheckExact))
            s.approximate = false;
        if (hits(kDialogCheck, CheckComplex))
            s.complexVariables = false;
        if (hits(kDialogCheck, CheckSqrt))
            s.withSqrt = true;
        if (hits(kDialogCheck, CheckComplexMode))
            s.complexMode = false;
        if (hits(kDialogCheck, CheckPrincipal))
            s.allTrigSolutions = false;
        if (hits(kDialogCheck, CheckIncreasing))
            s.increasingPowers = false;
        SetCasSettings(s);
        if (hits(kDialogChoose, ChooseSimplify))
            SetSimplification((DefaultCalcSettings().homeFlags & HomeFlagCasSimplifyMask) >> HomeFlagCasSimplifyShift);
        // The angle has no fixed default here; it is synchronised through the system object. This
        // has to follow SetCasSettings, because s still carries the angle read at the start and
        // storing it later would put that one back.
        if (hits(kDialogChoose, ChooseAngle) && g_system)
            g_system->SyncCasAngle();
        return;
    }
    for (int i = 0; i < 6; ++i)
        if (hits(kDialogEdit, i))
            SetPageValue(s, i, kLimits[i].fallback);
    SetCasSettings(s);
}

// Changed and checked fields arrive as one number: check boxes from 0, choices from 0x100 and
// edits from 0x200, so 0x203 is edit 3, the epsilon. The meaning of value depends on the code and
// the kind of field.
int CasFormEvent(Cdialog *form, int code, void *value, int field)
{
    switch (code) {
    case kDialogInit:
        LoadFields(form);
        return 0;
    case kDialogChanged:
        if (field >= 0x200) {
            const int index = field - 0x200;
            if (index >= 6 || !value)
                return 0;
            TCasSettings s = GetCasSettings();
            SetPageValue(s, index, Limited(index, RealToDouble(static_cast<const TBcdReal *>(value))));
            SetCasSettings(s);
        } else if (field >= 0x100) {
            // For a choice the pointer itself carries the item number, and for a check box zero or
            // nonzero; it must not be dereferenced. Only edits pass the address of a TBcdReal.
            ChangeChoice(field - 0x100, std::uint32_t(reinterpret_cast<std::intptr_t>(value)));
            FollowAngle(form);
        } else {
            ChangeCheck(field, reinterpret_cast<std::intptr_t>(value) != 0);
            FollowAngle(form);
        }
        LoadFields(form);
        return 1;
    case kDialogCheckValue: {
        const int index = field - 0x200;
        if (index < 0 || index >= 6 || !value)
            return 1;
        // A fraction in an integer field is dropped before the test, so 100.9 passes as 100 for
        // field 0, and the change event stores the same 100. A value is refused when Limited would
        // alter it: 0.5 becomes 0, which Limited raises to 1, and the out-of-range message is set.
        double x = RealToDouble(static_cast<const TBcdReal *>(value));
        if (kLimits[index].integer)
            x = std::trunc(x);
        if (Limited(index, x) == x)
            return 1;
        form->pendingMessage = kStringOutOfRange;
        return 0;
    }
    // Here field is the plain edit index, without the 0x200. Only integer fields are written out
    // as digits; the two epsilon fields return 0 with the format untouched.
    case kDialogFormatValue: {
        auto *format = static_cast<TDialogFormat *>(value);
        if (!format || field < 0 || field >= 6 || !kLimits[field].integer || !format->value)
            return 0;
        const std::string digits = std::to_string(std::int64_t(RealToDouble(format->value)));
        int n = 0;
        // At most 63 characters are copied, which leaves index 63 for the terminator; a 64-bit
        // integer needs no more than 20.
        for (const char c : digits)
            if (n < 63)
                format->buffer[n++] = char16_t(c);
        format->buffer[n] = 0;
        format->text = format->buffer;
        return 1;
    }
    // Only the page being shown is reset; the settings of the other page stay as they are.
    case kDialogReset:
        ResetSettings(form, -1, -1);
        LoadFields(form);
        return 0;
    case kDialogResetField:
        // The high byte is the field's kind and the low byte its index, the same packing as for
        // changes: 0x102 gives kind 1, index 2.
        ResetSettings(form, field >> 8, field & 0xFF);
        LoadFields(form);
        return 1;
    default:
        return 0;
    }
}

// Builds both pages on the first call and returns the same first page afterwards. The field arrays
// are static so that they outlive the call.
const TDialogPage &FirstPage()
{
    static const TDialogChoose chooses[5] = {
        ChooseId(141, 24, 172, IdList<kCasAngleIds, 2>(), 17, 23),       // "Angle Measure"
        ChooseId(141, 50, 131, IdList<kCasFormatIds, 3>(), 18, 32),      // "Number Format"
        ChooseId(276, 50, 37, TextList<kCasDigitItems, 12>(), 0, 41),
        ChooseId(141, 76, 131, IdList<kBaseIds, 3>(), 1712, 1711),    // "Integers"
        ChooseId(141, 102, 172, IdList<kSimplifyIds, 3>(), 2181, 2566), // "Simplify"
    };
    static const TDialogCheck checks[7] = {
        CheckId(276, 76, 37, 0, 67),    // exact integers
        CheckId(109, 128, 15, 52, 53),  // "Exact"
        CheckId(235, 128, 78, 59, 60),  // "Complex"
        CheckId(109, 154, 15, 65, 66),  // "Use √"
        CheckId(235, 154, 78, 57, 58),  // "Use i"
        CheckId(109, 180, 15, 63, 64),  // "Principal"
        CheckId(235, 180, 78, 61, 62),  // "Increasing"
    };
    static const TDialogEdit edits[6] = {
        Edit(24, 42, 43, 5),       // recursive evaluation
        Edit(50, 44, 45, 1),       // recursive replacement
        Edit(76, 48, 49, 100),     // recursive function
        Edit(102, 46, 47, 1e-12),  // epsilon
        Edit(128, 50, 51, 1e-15),  // probability
        Edit(154, 55, 56, 60),     // Newton
    };
    // The initialiser of a static local runs once, so later calls skip the building. The pages
    // link to each other by address, which works because both objects already exist at namespace
    // scope before either is filled.
    static const bool ready = [] {
        g_firstPage = DialogPage(0, kDialogChoose)
                          .Chooses(chooses, 5)
                          .Checks(checks, 7)
                          .InitialIndex(0)
                          .Next(&g_secondPage)
                          .Event(CasFormEvent)
                          .UserData(kCasStringTitle)
                          .Help(kHelpPage1);
        g_secondPage = DialogPage(0, kDialogEdit)
                           .Edits(edits, 6)
                           .InitialIndex(0)
                           .Previous(&g_firstPage)
                           .Event(CasFormEvent)
                           .UserData(kCasStringTitle)
                           .Help(kHelpPage2);
        return true;
    }();
    (void)ready;
    return g_firstPage;
}

void CasEnterView(const TAppViewEntry *) { OpenCasSettings(); }

} // namespace

Cdialog *OpenCasSettings()
{
    // The event handler reaches the simplification bits and the angle mode through g_system, so no
    // form is opened without it.
    if (!g_system)
        return nullptr;
    return OpenDialog(&FirstPage(), 0);
}

TAppViewEntry CasSettingsViewEntry()
{
    TAppViewEntry entry;
    entry.enter = CasEnterView;
    entry.leave = LeaveFormView;
    // Left and shown again, the form comes back on its page and field with
    // what was half typed.
    entry.getState = FormViewGetState;
    entry.setState = FormViewSetState;
    return entry;
}
