/*
 * Lets the user change an integer object in a pop-up window: its value, its bit width and the base
 * it prints in. Edits go to a working copy; the target slot receives that copy on acceptance,
 * while escaping just deletes the window. Value and width changes pass through StoreValue and
 * SetWidth, which rebuild the hex, decimal and bit rows from the copy. Typing runs the other way:
 * the digits of a row are edited as text and parsed back into a value. The openers close an editor
 * that is already open, and the menu actions reach the current one through a global pointer.
 */
#include "Tamsk/ui/forms/integer_editor.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

// Set by the constructor and cleared by the destructor, so it is also the test for whether an
// editor still exists after a call that may have deleted it.
BaseMenu::CBase *g_integerEditor = nullptr;

namespace {

using BaseMenu::CBase;

// Key codes of the editor.
constexpr int kKeyNeg = 27;
constexpr int kKeyPlus = 50;
constexpr int kKeyMinus = 45;
constexpr int kKeyShiftEsc = 55;
constexpr int kKeyShiftBackspace = 70;

// The sign of the width only marks signedness, so 8 and -8 both give 0xFF. A full 64 bits is
// handled apart because shifting a 64-bit value by 64 is undefined.
std::uint64_t MaskOf(int width)
{
    int bits = std::min(std::abs(width), 64);
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// The value as the width reads it: masked, and sign-extended when signed.
std::uint64_t Normalised(std::uint64_t value, int width)
{
    std::uint64_t mask = MaskOf(width);
    std::uint64_t v = value & mask;
    // The sign bit sits at -width - 1. With width -8, 0xFF has bit 7 set and becomes all ones,
    // which is -1; with width 8 it stays 255.
    if (width < 0 && mask != ~std::uint64_t(0) && ((v >> (-width - 1)) & 1))
        v |= ~mask;
    return v;
}

// The digit a key types, 0 when it types none.
char16_t DigitOfKey(int code)
{
    // Zero can mean "no digit" because the digit zero is the character u'0', not the number 0.
    // OnText searches this table backwards, so keys and typed text agree.
    struct TDigitKey {
        int code;
        char16_t digit;
    };
    static const TDigitKey kKeys[] = {
        {47, u'0'}, {42, u'1'}, {43, u'2'}, {44, u'3'}, {37, u'4'}, {38, u'5'},
        {39, u'6'}, {32, u'7'}, {33, u'8'}, {34, u'9'}, {14, u'A'}, {15, u'B'},
        {16, u'C'}, {17, u'D'}, {18, u'E'}, {20, u'F'},
    };
    for (const TDigitKey &k : kKeys)
        if (k.code == code)
            return k.digit;
    return 0;
}

// Relies on the row order hex, decimal, high bits, low bits: 0 and 1 fit everywhere, 2 to 9 fit
// the first two rows, and A to F fit hex only.
bool RowAccepts(int row, char16_t digit)
{
    if (digit == u'0' || digit == u'1')
        return true;
    if (digit >= u'2' && digit <= u'9')
        return row <= CBase::kRowDecimal;
    return row == CBase::kRowHex;
}

// Digits of a value in a base, most significant first, with a blank between
// groups counted from the right.
void FormatGrouped(std::uint64_t value, int base, int group, char16_t *out, int capacity)
{
    // The digits are collected from the lowest up and copied out in reverse. Even 64 binary digits
    // would fit.
    char16_t digits[70];
    int n = 0;
    // The loop runs at least once, so a value of 0 yields the single digit 0 and not an empty row.
    do {
        int d = int(value % unsigned(base));
        digits[n++] = char16_t(d < 10 ? u'0' + d : u'A' + d - 10);
        value /= unsigned(base);
    } while (value);
    int w = 0;
    for (int i = n - 1; i >= 0 && w < capacity - 1; --i) {
        out[w++] = digits[i];
        // Here i is the number of digits still to come. 0x12345 in groups of four has four left
        // after the 1, giving "1 2345".
        if (i > 0 && i % group == 0 && w < capacity - 1)
            out[w++] = u' ';
    }
    out[w] = 0;
}

// Writes 32 digits and 3 blanks whatever the value, so the buffer needs room for 36 characters
// with the terminator. Bits above the low 32 are ignored.
void FormatBits(std::uint64_t bits32, char16_t *out)
{
    int w = 0;
    for (int i = 31; i >= 0; --i) {
        out[w++] = (bits32 >> i) & 1 ? u'1' : u'0';
        if (i > 0 && i % 8 == 0)
            out[w++] = u' ';
    }
    out[w] = 0;
}

// The non-blank characters of a row.
std::u16string DigitsOf(const char16_t *row)
{
    std::u16string digits;
    for (; *row; ++row)
        if (*row != u' ')
            digits += *row;
    return digits;
}

// Expects only 0 to 9 and upper-case A to F, all valid in the base. An empty string gives 0; "1A"
// in base 16 gives 1 * 16 + 10 = 26.
std::uint64_t ParseDigits(const std::u16string &digits, unsigned base)
{
    std::uint64_t value = 0;
    for (char16_t c : digits) {
        unsigned d = c <= u'9' ? unsigned(c - u'0') : unsigned(c - u'A' + 10);
        value = value * base + d;   // wraps past 64 bits
    }
    return value;
}

int IntegerTextWidth(const char16_t *text, int size)
{
    int w = 0;
    MeasureText(text ? text : u"", &w, nullptr, size, 0x7FFF, 1024, false, false, false);
    return w;
}

// ---- soft menu ----------------------------------------------------------------------

void ResetAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->Reset();
}
void BaseAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->CycleBase(1);
}
void SignedAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->ToggleSigned();
}
void NotAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->InvertBits();
}
void IntegerEditAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->ToggleEditing();
}
// Accept deletes the editor, so nothing may use it after this call.
void IntegerOkAction(const TMenuKey *, int)
{
    if (g_integerEditor)
        g_integerEditor->Accept();
}
// The label depends on the editing mode, which is why ToggleEditing asks for the menu to be
// repainted.
const char16_t *IntegerEditLabel(const TMenuKey *)
{
    bool on = g_integerEditor && g_integerEditor->Editing();
    return UiString(on ? kStringEditKeyOn : kStringEditKey);
}

const TMenuKey kResetKey = {nullptr, kStringReset, {}, ResetAction, nullptr};
const TMenuKey kBaseKey = {nullptr, kStringBase, {}, BaseAction, nullptr};
const TMenuKey kSignedKey = {nullptr, kStringSigned, {}, SignedAction, nullptr};
const TMenuKey kNotKey = {nullptr, kStringNot, {}, NotAction, nullptr};
const TMenuKey kIntegerEditKey = {IntegerEditLabel, 0, {}, IntegerEditAction, nullptr};
const TMenuKey kIntegerOkKey = {nullptr, 6, {}, IntegerOkAction, nullptr};
const TMenuDef kEditorMenu = {{&kResetKey, &kBaseKey, &kSignedKey, &kNotKey, &kIntegerEditKey, &kIntegerOkKey},
                              0, nullptr};

} // namespace

namespace BaseMenu {

// With a null slot the editor creates its own integer and targets that. If no integer can be made
// or copied, m_working stays null, and the openers test for this through Working().
CBase::CBase(TVexaObj **slot, TCallback callback, int argument)
    : Cwindow(g_desktop, 0, 0, 0, 0), m_callback(callback), m_argument(argument)
{
    int l3 = GetFontHeight(3), l1 = GetFontHeight(1);
    m_cellWidth = std::max(IntegerTextWidth(u"1", 3), 1);
    // The 36 cells hold a bit row of 35 characters. The nine tall lines are four for the old and
    // new object, four for the digit rows and one for the help line.
    int w = 36 * m_cellWidth + 24, h = 9 * l3 + 3 * l1 + 24;
    Resize(w, h);
    if (g_desktop) {
        x = (g_desktop->width - w) / 2;
        y = (g_desktop->height - h) / 2;
    }
    flags |= kFlagWantsMoves;
    SetHelpTopic(kHelpIntegerEditor);

    if (!slot) {
        const TLanguageSettings settings = CurrentLanguageSettings();
        m_own = NewInteger(0, settings.integerWidth, 0);
        if (m_own && IsObjectOfType(m_own, ObjInteger))
            RetainObject(m_own);
        else
            m_own = nullptr;
        // From here both cases work alike: Reset copies from the slot and Accept writes to it,
        // even when it is the editor's own member.
        slot = &m_own;
    }
    m_target = slot;
    g_integerEditor = this;
    if (g_desktop) {
        g_desktop->MoveChild(this, 0);
        // The focus has to be remembered before SetFocus below replaces it; the destructor gives
        // it back, and Accept may report to it.
        previousFocus = g_desktop->Focus();
    }
    std::uint16_t popup = ThemeColour(kThemePopupBackground);
    // If the window that had the focus already uses the popup colour, the other background colour
    // is taken so that the two differ.
    background = previousFocus && previousFocus->background == popup
                     ? ThemeColour(kThemeBackground)
                     : popup;
    Reset();
    SaveBackground();
    if (g_desktop) {
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
    }
    PushSystemMenu(&kEditorMenu);
}

// Undoes the constructor: it drops the working copy, pops the menu pushed there and returns the
// focus. An accepted result survives only through references held elsewhere.
CBase::~CBase()
{
    if (m_working)
        ReleaseObjectRef(m_working);
    m_working = nullptr;
    if (g_integerEditor == this)
        g_integerEditor = nullptr;
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    if (g_desktop) {
        g_desktop->HideCursor();
        // The focus goes back only if the editor still has it; a window that has taken it since
        // then keeps it.
        if (g_desktop->Focus() == this)
            g_desktop->SetFocus(previousFocus);
    }
    if (m_own)
        ReleaseObjectRef(m_own);
    m_own = nullptr;
}

// ---- the working copy -----------------------------------------------------------------

std::uint64_t CBase::Value() const
{
    return m_working ? As<TIntegerObj>(m_working)->value : 0;
}

int CBase::Width() const { return m_working ? IntegerWidth(m_working) : 64; }

// The value is cut to the current width before it is stored, so callers may pass results with
// extra high bits.
void CBase::StoreValue(std::uint64_t value)
{
    if (m_working)
        SetIntegerBits(m_working, Normalised(value, Width()));
    RebuildRows();
}

// Only the width changes; the stored bits stay. 0x1FF narrowed to 8 bits shows as FF and shows as
// 1FF again at 16, unless StoreValue has cut it in between.
void CBase::SetWidth(int width)
{
    if (m_working)
        m_working->extra = std::uint8_t(std::int8_t(width));
    RebuildRows();
}

// A positive k widens and a negative one narrows, whatever the sign, and the sign is never
// crossed. Unsigned widths stay within 1 to 64 and signed ones within -63 to -1: -60 with k = 8
// gives -68, clamped to -63.
int CBase::SteppedWidth(int width, int k)
{
    int sign = width > 0 ? 1 : -1;
    int stepped = width + k * sign;
    return sign > 0 ? std::clamp(stepped, 1, 64) : std::clamp(stepped, -63, -1);
}

// A positive n shifts right, a negative one left. Counts of 64 or more get their result directly,
// since such a shift is undefined. A left shift may leave bits above the width, which StoreValue
// removes.
std::uint64_t CBase::ShiftedValue(std::uint64_t value, int width, int n)
{
    std::uint64_t v = Normalised(value, width);
    if (n >= 0) {
        // Signed values shift arithmetically: 0xF0 at width -8 is -16, and one step right makes it
        // -8, shown as F8.
        if (width < 0)
            return n >= 64 ? (std::int64_t(v) < 0 ? ~std::uint64_t(0) : 0)
                           : std::uint64_t(std::int64_t(v) >> n);
        return n >= 64 ? 0 : v >> n;
    }
    return -n >= 64 ? 0 : v << -n;
}

void CBase::StepWidth(int k) { SetWidth(SteppedWidth(Width(), k)); }

// Two's complement within the width, for unsigned integers too: 5 at width 8 becomes 0xFB.
void CBase::Negate() { StoreValue(0 - Normalised(Value(), Width())); }

// Replaces the working copy, with its value, width and base, by a new copy of the target. When the
// target is missing or the copy fails, the current working copy stays.
void CBase::Reset()
{
    TVexaObj *source = m_target ? *m_target : nullptr;
    if (!source || !IsObjectOfType(source, ObjInteger))
        return;
    TVexaObj *copy = CopyObject(source);
    if (!copy || !IsObjectOfType(copy, ObjInteger)) {
        ReleaseObject(copy);
        return;
    }
    // The new copy is held before the old one is let go, so m_working does not point to a released
    // object.
    RetainObject(copy);
    if (m_working)
        ReleaseObjectRef(m_working);
    m_working = copy;
    RebuildRows();
}

void CBase::CycleBase(int step)
{
    if (!m_working)
        return;
    // Adding 4 modulo 5 is one step back, so code 0 goes to 4. The code is kept in the top three
    // bits of the type byte; the low four bits are preserved. The digit rows keep their fixed
    // bases.
    int code = (IntegerBase(m_working) + (step > 0 ? 1 : 4)) % 5;
    m_working->type = std::uint8_t((code << 5) | (m_working->type & 0x0F) | 0x10);
}

void CBase::ToggleSigned()
{
    // Signed widths end at -63, so 64 first drops to 63. Toggling twice from 64 therefore ends at
    // 63.
    int width = Width();
    if (width == 64)
        width = 63;
    SetWidth(-width);
}

void CBase::InvertBits() { StoreValue(~Normalised(Value(), Width())); }

void CBase::ToggleEditing()
{
    m_editing = !m_editing;
    // Entering and leaving both put the cursor on the first hex digit, where a digit key that
    // starts editing will type.
    m_row = kRowHex;
    m_cursor = 0;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

void CBase::Accept()
{
    TVexaObj *result = m_working;
    // With no result or no slot there is nothing to deliver, so the window closes without calling
    // back.
    if (!result || !m_target) {
        delete this;
        return;
    }
    // SetWidth leaves bits above a narrowed width in place; storing the value once more cuts them
    // off before the integer is handed over.
    StoreValue(Value());
    // This reference belongs to the slot. The one behind m_working is released by the destructor.
    RetainObject(result);
    if (*m_target)
        ReleaseObjectRef(*m_target);
    *m_target = result;
    // The callback may open windows of its own: the editor is gone first,
    // and the integer is held across the deletion.
    RetainObject(result);
    // The members are copied to locals because they are gone after the deletion. An explicit
    // reportOwner takes precedence over the previous focus.
    Cwindow *owner = reportOwner ? reportOwner : previousFocus;
    TCallback callback = m_callback;
    int argument = m_argument;
    delete this;
    if (callback)
        callback(owner, argument, result);
    // For an integer the editor made itself this may be the last reference, so a callback that
    // wants to keep the result has to retain it.
    ReleaseObjectRef(result);
}

// Leaves the target slot untouched and does not call the callback. The editor is gone on return,
// so callers must not use it again.
bool CBase::OnEscape(Cwindow *)
{
    delete this;
    return true;
}

// ---- rows -----------------------------------------------------------------------------

void CBase::RebuildRows()
{
    // The rows show the masked bits without a sign: -1 at width -8 reads FF in hex and 255 in
    // decimal.
    std::uint64_t v = Value() & MaskOf(Width());
    FormatGrouped(v, 16, 4, m_rows[kRowHex], kRowCapacity);
    FormatGrouped(v, 10, 6, m_rows[kRowDecimal], kRowCapacity);
    FormatBits(v >> 32, m_rows[kRowHighBits]);
    FormatBits(v & 0xFFFFFFFFu, m_rows[kRowLowBits]);
    // After typing or removing a digit the cursor may no longer fit. Past the 32nd high bit it
    // moves on to the first low bit; elsewhere it is limited to the new digit count, since leading
    // zeros vanish from the hex and decimal rows.
    if (m_rowChanged) {
        if (m_row == kRowHighBits && m_cursor >= 32) {
            m_row = kRowLowBits;
            m_cursor = 0;
        }
        m_cursor = std::min(m_cursor, DigitCount(m_row));
        m_rowChanged = false;
    }
}

// Blanks are left out, because the cursor counts digits and not cells.
int CBase::DigitCount(int row) const { return int(DigitsOf(m_rows[row]).size()); }

void CBase::TypeDigit(char16_t digit)
{
    bool bits = m_row >= kRowHighBits;
    // The two bit rows are edited as one string of 64 digits, with the low row starting at 32.
    std::u16string digits = bits ? DigitsOf(m_rows[kRowHighBits]) + DigitsOf(m_rows[kRowLowBits])
                                 : DigitsOf(m_rows[m_row]);
    int at = m_cursor + (m_row == kRowLowBits ? 32 : 0);
    // Overwrites the digit at the cursor, or appends when the cursor is past the end. Appending 1
    // to FF at width 8 parses as FF1, which StoreValue cuts to F1.
    if (at < int(digits.size()))
        digits[std::size_t(at)] = digit;
    else
        digits += digit;
    ++m_cursor;
    unsigned base = m_row == kRowHex ? 16 : m_row == kRowDecimal ? 10 : 2;
    // Has to be set before StoreValue, which rebuilds the rows and uses the flag to correct the
    // cursor.
    m_rowChanged = true;
    StoreValue(ParseDigits(digits, base));
}

void CBase::RemoveDigit(int index)
{
    bool bits = m_row >= kRowHighBits;
    std::u16string digits = bits ? DigitsOf(m_rows[kRowHighBits]) + DigitsOf(m_rows[kRowLowBits])
                                 : DigitsOf(m_rows[m_row]);
    int at = index + (m_row == kRowLowBits ? 32 : 0);
    if (at < 0 || at >= int(digits.size()))
        return;
    // The remaining digits close up: removing index 1 from decimal 123 leaves 13. Removing the
    // only digit leaves an empty string, which parses as 0.
    digits.erase(std::size_t(at), 1);
    unsigned base = m_row == kRowHex ? 16 : m_row == kRowDecimal ? 10 : 2;
    m_rowChanged = true;
    StoreValue(ParseDigits(digits, base));
}

// ---- keys -------------------------------------------------------------------------------

int CBase::RepeatCursor(Cwindow *focus, int, int key)
{
    auto *editor = dynamic_cast<CBase *>(focus);
    if (!editor || !editor->m_editing)
        return 0;
    // The cursor may stand one place past the last digit, where TypeDigit appends.
    if (key == kKeyRight && editor->m_cursor < editor->DigitCount(editor->m_row))
        ++editor->m_cursor;
    else if (key == kKeyLeft && editor->m_cursor > 0)
        --editor->m_cursor;
    editor->flags |= kFlagNeedsRepaint;
    return 1;
}

// Returns false only for keys it has no use for; OnKey then tries its own commands.
bool CBase::HandleEditingKey(TEvent *event, int code)
{
    switch (code) {
    case kKeyRight:
    case kKeyLeft:
        FocusWithKeyRepeat(*event, this, RepeatCursor, 0);
        return true;
    case kKeyUp:
    case kKeyDown: {
        // The row stops at the first and last one without wrapping, and the cursor is pulled back
        // if the new row is shorter.
        int row = std::clamp(m_row + (code == kKeyUp ? -1 : 1), int(kRowHex), int(kRowLowBits));
        m_row = row;
        m_cursor = std::min(m_cursor, DigitCount(row));
        return true;
    }
    case kKeyBackspace:
        if (m_cursor > 0) {
            --m_cursor;
            RemoveDigit(m_cursor);
        }
        return true;
    // Removes the digit under the cursor and not the one before it, so the cursor need not move
    // first.
    case kKeyShiftBackspace:
        RemoveDigit(m_cursor);
        return true;
    case kKeyNeg:
        // In editing mode this key switches signedness; outside it, OnKey negates the value.
        ToggleSigned();
        return true;
    default:
        break;
    }
    if (char16_t digit = DigitOfKey(code)) {
        if (RowAccepts(m_row, digit))
            TypeDigit(digit);
        // A digit the row cannot hold, such as A in the decimal row, is still consumed, so it
        // reaches no other command.
        return true;
    }
    return false;
}

bool CBase::OnKey(TEvent *event)
{
    int code = event->KeyCode();
    if (code == kKeyEsc || code == kKeyOn || code == kKeyEsc + 102 || code == kKeyEsc + 153)
        return OnEscape(this);
    if (!m_editing) {
        struct TBrowseKey {
            int code;
            int shift;   // bits right (negative: left)
            int width;   // width step
        };
        // Each entry has either a shift or a width step, with the other field 0; the loop below
        // picks the action by testing the shift.
        static const TBrowseKey kKeys[] = {
            {8, 1, 0},   {7, -1, 0},  {59, 8, 0},   {58, -8, 0},  {110, 4, 0},  {109, -4, 0},
            {161, 16, 0}, {160, -16, 0}, {2, 0, 1}, {12, 0, -1},  {53, 0, 8},   {63, 0, -8},
            {104, 0, 4}, {114, 0, -4}, {155, 0, 16}, {165, 0, -16},
        };
        for (const TBrowseKey &k : kKeys)
            if (k.code == code) {
                if (k.shift)
                    StoreValue(ShiftedValue(Value(), Width(), k.shift));
                else
                    StepWidth(k.width);
                return true;
            }
        if (code == kKeyNeg) {
            Negate();
            return true;
        }
        // The same key then goes on to HandleEditingKey, so the digit that starts editing also
        // replaces the first hex digit.
        if (DigitOfKey(code))
            ToggleEditing();
    }
    if (m_editing && HandleEditingKey(event, code)) {
        RebuildRows();
        return true;
    }
    switch (code) {
    case kKeyEnter:
        Accept();
        return true;
    case kKeyPlus:
        CycleBase(1);
        return true;
    case kKeyMinus:
        CycleBase(-1);
        return true;
    case kKeyShiftEsc:
        Reset();
        return true;
    default:
        Cwindow::OnKey(event);
        return true;
    }
}

bool CBase::OnText(TEvent *event)
{
    for (const char16_t *c = event->text; c && *c; ++c) {
        char16_t ch = *c;
        if (ch >= u'a' && ch <= u'f')
            ch = char16_t(ch - u'a' + u'A');
        int code = 0;
        // Finds the key code for the character by trying them all. Characters without a digit key
        // leave the code at 0 and are skipped.
        for (int k = 0; k < 256 && !code; ++k)
            if (DigitOfKey(k) == ch)
                code = k;
        if (!code)
            continue;
        TEvent key;
        key.type = kEventKey;
        key.key = code;
        if (g_integerEditor != this)
            break;
        OnKey(&key);
        if (g_integerEditor != this)
            break;   // the key closed the editor
    }
    return true;
}

// ---- pointer ----------------------------------------------------------------------------

void CBase::PointAt(int px, int py)
{
    // Uses the row positions stored by the last Paint. Points above the hex row count as hex, and
    // points below the last row as low bits.
    int row = py < m_rowTops[kRowDecimal]    ? kRowHex
              : py < m_rowTops[kRowHighBits] ? kRowDecimal
              : py < m_rowTops[kRowLowBits]  ? kRowHighBits
                                             : kRowLowBits;
    m_row = row;
    m_cursor = 0;
    int left = m_rowX[std::min(row, 2)];
    int rest = px - left;
    // Blanks use up width but do not move the cursor. With cells of 10, a point 35 into "1 2345"
    // lies in the fourth cell, and the cursor becomes 2, the digit 3.
    for (const char16_t *c = m_rows[row]; *c; ++c) {
        rest -= m_cellWidth;
        if (rest < 1)
            break;
        if (*c != u' ')
            ++m_cursor;
    }
}

bool CBase::OnPointer(TEvent *event, bool)
{
    if (!m_editing && event->type == kEventFingerDown) {
        // Every drag step is computed from this saved state and not from the last step, so bits
        // shifted out return when the finger moves back.
        m_savedValue = Value();
        m_savedWidth = std::int8_t(Width());
        return true;
    }
    if (!m_editing && event->type == kEventDrag) {
        int a = event->a, b = event->b;
        if (std::abs(b) < std::abs(a)) {
            // The positive width makes the shift logical even for a signed integer. A distance of
            // 25 shifts two bits right, -25 two bits left.
            int width = std::abs(int(m_savedWidth));
            StoreValue(ShiftedValue(m_savedValue, width, a / 10));
        } else {
            // The step is added to the width as a signed number: b = 16 takes 16 to 18 and -16 to
            // -14.
            SetWidth(SteppedWidth(m_savedWidth, m_savedWidth > 0 ? b / 8 : -(b / 8)));
        }
        return true;
    }
    if (event->type == kEventMove || (m_editing && event->type == kEventFingerDown)) {
        PointAt(event->x, event->y);
        return true;
    }
    return false;
}

// ---- painting ---------------------------------------------------------------------------

int CBase::DrawObjectLines(const char16_t *label, int labelRight, const TVexaObj *obj, int py)
{
    std::uint16_t ink = ThemeColour(kThemeText);
    int l3 = GetFontHeight(3);
    DrawText(label ? label : u"", 0, py,
             TextOptions(labelRight, 3, ink, background, text_option::kRight));
    char16_t *text = obj ? ObjectToNewText(obj, nullptr, 0) : nullptr;
    if (text) {
        std::vector<TTextLine> lines;
        int room = std::max(width - labelRight - 8, 1);
        WrapTextLines(text, lines, room, 3, false, false, false, 2);
        for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
            std::uint64_t options = TextOptions(std::min(room, 0x1FE), 3, ink, background);
            // The wrapped lines are slices of one buffer without terminators of their own, so the
            // length goes into the options. That field has seven bits, hence the limit.
            int chars = std::clamp(lines[i].length, 0, 126);
            options = (options & ~(std::uint64_t(127) << text_option::kMaxCharsShift)) |
                      std::uint64_t(chars) << text_option::kMaxCharsShift;
            DrawText(text + lines[i].start, labelRight + 3, py + int(i) * l3, options);
        }
        std::free(text);
    }
    // Two lines are reserved whether or not the text fills them, so the rows below do not move as
    // the value changes.
    return py + 2 * l3;
}

void CBase::DrawRowText(int row, int px, int py)
{
    std::uint16_t ink = ThemeColour(kThemeText), highlight = ThemeColour(kThemeSelection),
                  plain = ThemeColour(kThemeBackground);
    int l3 = GetFontHeight(3);
    bool cursorRow = m_editing && row == m_row;
    int digit = 0, cell = 0;
    for (const char16_t *c = m_rows[row]; *c; ++c, ++cell) {
        std::uint16_t fill = highlight;
        // In the cursor row only the cursor's digit is highlighted; in the other rows every cell
        // is filled with the highlight colour.
        if (cursorRow)
            fill = *c != u' ' && digit == m_cursor ? highlight : plain;
        int cx = px + cell * m_cellWidth;
        Rect(cx, py, m_cellWidth, l3, fill, fill);
        char16_t one[2] = {*c, 0};
        int glyphWidth = IntegerTextWidth(one, 3);
        DrawText(one, cx + (m_cellWidth - glyphWidth) / 2, py, TextOptions(0x1FF, 3, ink, fill));
        if (*c != u' ')
            ++digit;
    }
    // A cursor past the last digit has no character to mark, so an empty cell is highlighted where
    // the next digit would go.
    if (cursorRow && m_cursor >= digit) {
        if (cell == 0)
            Rect(px, py, 5, l3, highlight, highlight);
        else
            Rect(px + cell * m_cellWidth, py, m_cellWidth, l3, highlight, highlight);
    }
}

// Besides drawing, this records the row positions in m_rowTops and m_rowX that PointAt needs to
// turn a point into a digit.
void CBase::Paint()
{
    int w = width, h = height;
    int l3 = GetFontHeight(3), l1 = GetFontHeight(1), l0 = GetFontHeight(0);
    std::uint16_t ink = ThemeColour(kThemeText), inner = ThemeColour(kThemeGrey),
                  outer = ThemeColour(kThemeSeparator);
    RebuildRows();
    Rect(0, 0, w - 3, h - 3, ink, background);
    HLine(2, w - 3, h - 3, inner, 255);
    VLine(w - 3, 2, h - 3, inner, 255);
    HLine(3, w - 2, h - 2, outer, 255);
    VLine(w - 2, 3, h - 2, outer, 255);
    DrawTitleBarId(this, 1, 1, w - 5, kStringEditInteger, nullptr, false);

    const char16_t *was = UiString(kStringWas), *out = UiString(kStringOut);
    int labelRight = std::max(IntegerTextWidth(was, 3), IntegerTextWidth(out, 3)) + 5;
    int py = 22;
    py = DrawObjectLines(was, labelRight, m_target ? *m_target : nullptr, py);
    py = DrawObjectLines(out, labelRight, m_working, py);

    int rowX = 14;
    m_rowX[0] = m_rowX[1] = m_rowX[2] = rowX;
    const char16_t *labels[2] = {u"16", u"10"};
    for (int row = kRowHex; row <= kRowDecimal; ++row) {
        m_rowTops[row] = py;
        DrawText(labels[row], 2, py + (l3 - l0) / 2, TextOptions(0x1FF, 0, inner, background));
        DrawRowText(row, rowX, py);
        py += l3;
    }
    // The bit block takes whichever of the two background colours the window itself does not use.
    std::uint16_t blockFill = background == ThemeColour(kThemeBackground)
                                  ? ThemeColour(kThemePopupBackground)
                                  : ThemeColour(kThemeBackground);
    int blockTop = py + 2;
    Rect(rowX - 6, blockTop, 36 * m_cellWidth + 2, 2 * l1 + 2 * l3 + 4, inner, blockFill);
    int by = blockTop + 2;
    const char16_t *bitLabels[2][3] = {{u"63", u"47", u"32"}, {u"31", u"15", u" 0"}};
    for (int half = 0; half < 2; ++half) {
        // The labels stand above their bits: with a blank after every eight digits, bit 47 is in
        // cell 18 and bit 32 in cell 34.
        const int offsets[3] = {-2, 18 * m_cellWidth - 2, 34 * m_cellWidth - 2};
        for (int i = 0; i < 3; ++i)
            DrawText(bitLabels[half][i], rowX + offsets[i], by, TextOptions(0x1FF, 1, ink, blockFill));
        by += l1;
        m_rowTops[kRowHighBits + half] = by;
        DrawRowText(kRowHighBits + half, rowX, by);
        by += l3;
    }
    m_rowTops[4] = by;
    DrawText(UiString(kStringIntegerHelpLine), 2, h - l3 - 5,
             TextOptions(std::min(w - 8, 0x1FE), 3, ink, background));
}

} // namespace BaseMenu

// The editor keeps the slot's address until it closes, so the slot must outlive it. The arguments
// are checked before an open editor is closed, so a refused call leaves that one alone.
BaseMenu::CBase *OpenIntegerEditor(TVexaObj **slot, BaseMenu::CBase::TCallback callback,
                                   int argument)
{
    if (!slot || !*slot || !IsObjectOfType(*slot, ObjInteger) || !g_desktop)
        return nullptr;
    if (g_integerEditor)
        g_integerEditor->OnEscape(g_integerEditor);
    auto *editor = new (std::nothrow) BaseMenu::CBase(slot, callback, argument);
    // Without a working copy there is nothing to edit, so the window is taken down again and the
    // caller gets null.
    if (editor && !editor->Working()) {
        delete editor;
        return nullptr;
    }
    return editor;
}

BaseMenu::CBase *OpenNewIntegerEditor(BaseMenu::CBase::TCallback callback, int argument)
{
    if (!g_desktop)
        return nullptr;
    if (g_integerEditor)
        g_integerEditor->OnEscape(g_integerEditor);
    // The null slot makes the constructor create the integer, which reaches the caller only
    // through the callback.
    auto *editor = new (std::nothrow) BaseMenu::CBase(nullptr, callback, argument);
    if (editor && !editor->Working()) {
        delete editor;
        return nullptr;
    }
    return editor;
}

namespace {

// Holds the receiver for the latest OpenNewIntegerEditorFor call, since the editor's own callback
// has no room for it.
void (*g_serviceDone)(Cwindow *, std::uint32_t, TVexaObj *) = nullptr;

void ServiceDone(Cwindow *owner, int, TVexaObj *integer)
{
    auto done = g_serviceDone;
    // Cleared before the call, so that a receiver that opens another editor does not have its new
    // entry wiped afterwards.
    g_serviceDone = nullptr;
    if (done)
        done(owner, 0, integer);
}

} // namespace

// The receiver runs only when the integer is accepted, with 0 as its word; escaping or a failed
// opening does not call it.
void OpenNewIntegerEditorFor(Cwindow *owner,
                             void (*done)(Cwindow *owner, std::uint32_t word, TVexaObj *integer))
{
    BaseMenu::CBase *editor = OpenNewIntegerEditor(ServiceDone, 0);
    if (!editor)
        return;
    // Makes Accept report to this owner and not to the window that had the focus.
    editor->reportOwner = owner;
    g_serviceDone = done;
}
