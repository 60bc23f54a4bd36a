/*
 * Implements the string built-ins on string objects, whose positions and lengths count 16-bit code
 * units, not visible characters. The handlers check their arguments, turn the user's positions,
 * which start at 1, into offsets from 0, and build a new string or list; a failed allocation
 * becomes ErrInsufficientMemory. StringHandler translates its optional arguments into print
 * settings before the printer makes the text. ExprHandler goes the opposite way, parsing text into
 * an object, and works in two phases with the evaluator.
 */
#include "Tamsk/builtins/functions/string_builtins.h"

#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A longer string makes ASC answer ErrInsufficientMemory; the list is not cut short.
constexpr int kAscItemLimit = 10000;
// The count MID uses without a third argument. It is cut to the rest of the string when it runs
// past the end.
constexpr std::int64_t kMidDefaultCount = 65536;
constexpr std::int64_t kUiStringIdLimit = 0xFFFFFF;   // the id bits of an id word
constexpr char16_t kCodeUnitLimit = 0xFFFF;

bool IsString(const TVexaObj *obj) { return IsObjectOfType(obj, ObjString); }

// A new string of the n code units at text.
TVexaObj *Substring(const TVexaObj *s, int from, int n)
{
    // Nothing is checked here: from and n must lie inside the string, which the callers see to by
    // clamping first. The count must not be negative, since -1 is used elsewhere for text that
    // ends at a zero unit.
    TVexaObj *out = NewStringFromText(StringText(s) + from, n, false);
    return out ? out : ErrorObject(ErrInsufficientMemory);
}

// Units of text before the first code unit 0, at most length.
int UnitsBeforeZero(const char16_t *text, int length)
{
    int n = 0;
    // The length is tested first, so the unit just past the end is not read.
    while (n < length && text[n] != 0)
        ++n;
    return n;
}

// A whole number, 64-bit, from an integer object or an integral real.
bool ReadWhole(const TVexaObj *obj, std::int64_t *out) { return GetInt64Value(obj, out, false); }

// A whole number of the signed 32-bit range.
bool ReadInt32(const TVexaObj *obj, std::int64_t *out)
{
    // The value stays in 64 bits although its range is 32, so that MID can add two such numbers
    // without overflow.
    return ReadWhole(obj, out) && *out >= INT32_MIN && *out <= INT32_MAX;
}

// One code unit from a real: integral values (negative ones give 0) and
// positive values truncated; false for anything else or above 65535.
bool CodeUnitOf(const TBcdReal *value, char16_t *out)
{
    const double d = RealToDouble(value);
    // Tested first because comparisons with a NaN are false, and it would otherwise slip through
    // to the cast.
    if (std::isnan(d))
        return false;
    const double whole = std::trunc(d);
    if (d < 0) {
        // So -3 gives 0 and -0.5 is refused, while on the positive side 0.5 gives 0 and 65.9 gives
        // 65.
        if (whole != d)
            return false;
        *out = 0;
        return true;
    }
    // Compared after truncation: 65535.9 still passes as 65535, 65536 does not.
    if (whole > kCodeUnitLimit)
        return false;
    *out = static_cast<char16_t>(whole);
    return true;
}

TVexaObj *CharFromReals(const TVexaObj *x)
{
    int n = 0;
    // Stays null for a list, which is how the loop below tells the two sources apart.
    const TVexaMatrice *m = nullptr;
    if (IsObjectOfType(x, ObjMatrix)) {
        m = MatrixOf(x);
        // Elements are read along row 0, so a matrix with several rows is refused.
        if (!IsVectorMatrix(m) && m->rows != 1)
            return ErrorObject(ErrInvalidInput);
        n = static_cast<int>(m->columns);
    } else {
        n = ListCount(x);
    }
    if (n > StringUnitLimit)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *out = NewString(n);
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    for (int i = 0; i < n; ++i) {
        TBcdReal value;
        bool read = true;
        if (m)
            GetRealMatrixElement(m, 0, static_cast<std::uint32_t>(i), &value);
        else
            read = GetRealValue(ListItems(x)[i], &value);
        // The string is filled in place, so one bad element means releasing it half written. A
        // matrix element has no read status, which is why read starts as true.
        if (!read || !CodeUnitOf(&value, &StringText(out)[i])) {
            ReleaseObject(out);
            return ErrorObject(ErrInvalidInput);
        }
    }
    return out;
}

// STRING's separators argument (a string, -1..10, or a list led by one).
bool ApplySeparators(CCalcPrintData &print, const TVexaObj *separators)
{
    const TVexaObj *lead = separators;
    const bool isList = IsObjectOfType(separators, ObjList);
    if (isList) {
        if (ListCount(separators) == 0)
            return false;
        lead = ListItems(separators)[0];
    }
    // An index of -1 passes the tests and changes nothing. A string is used without copying:
    // groupPattern points into the argument, which must stay alive until the text has been
    // printed.
    std::int64_t index = 0;
    if (IsString(lead))
        print.groupPattern = StringText(lead);
    else if (!ReadWhole(lead, &index) || index < -1 || index >= DecimalMarkStyleCount)
        return false;
    else if (index >= 0)
        print.groupPattern = DecimalMarkStyle(static_cast<int>(index)).groupPattern;
    if (!isList)
        return true;
    if (ListCount(separators) > 1) {
        const TVexaObj *marks = ListItems(separators)[1];
        if (!IsString(marks))
            return false;
        const int n = StringLength(marks);
        const char16_t *text = StringText(marks);
        // The units stand for decimal mark, exponent mark and minus sign in that order, and a
        // shorter string leaves the rest as they were. A single comma changes the decimal mark
        // only.
        if (n > 0)
            print.decimalMark = text[0];
        if (n > 1)
            print.exponentMark = text[1];
        if (n > 2)
            print.minusSign = text[2];
    }
    if (ListCount(separators) > 2) {
        TBcdReal flag;
        if (!GetRealValue(ListItems(separators)[2], &flag))
            return false;
        // The flag can only switch the leading zero on; zero leaves the format as it was.
        if (!IsRealZero(&flag))
            print.format |= PrintLeadingZero;
    }
    return true;
}

// STRING's width argument: a width, or {width, font size, three flags}.
bool ApplyWidth(CCalcPrintData &print, const TVexaObj *width)
{
    std::int64_t value = 0;
    if (ReadWhole(width, &value)) {
        if (value < 1 || value > 65535)
            return false;
        print.maxWidth = static_cast<std::int32_t>(value);
        return true;
    }
    // Items after the fifth are ignored.
    if (!IsObjectOfType(width, ObjList) || ListCount(width) < 5)
        return false;
    std::int64_t v[5];
    // The five items are read and checked before print is changed.
    for (int i = 0; i < 5; ++i)
        if (!ReadWhole(ListItems(width)[i], &v[i]))
            return false;
    if (v[0] < 1 || v[0] > 65535 || v[1] < 10 || v[1] > 22)
        return false;
    print.maxWidth = static_cast<std::int32_t>(v[0]);
    // The old font and style bits are cleared first, otherwise the new size would be mixed with
    // the old one. {200, 14, 1, 0, 0} gives width 200, size 14 and bold, with the two other flags
    // off.
    print.format = (print.format & ~(PrintFontMask | PrintBold | PrintItalic | PrintAlternate)) |
                   (static_cast<std::uint32_t>(v[1]) << PrintFontShift) | (v[2] ? PrintBold : 0u) |
                   (v[3] ? PrintItalic : 0u) | (v[4] ? PrintAlternate : 0u);
    return true;
}

} // namespace

TVexaObj *StringFromIdHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    std::int64_t id = 0;
    if (!GetInt64Value(args[0], &id, true))
        return ErrorObject(ErrInvalidInput);
    // An id outside the range is not looked up and gives an empty string instead of an error. The
    // range test also ensures that the cast loses no bits.
    const char16_t *text = id >= 0 && id <= kUiStringIdLimit ? UiString(static_cast<std::uint32_t>(id)) : u"";
    TVexaObj *out = NewStringFromText(text, -1, false);
    return out ? out : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *InStringHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    if (!IsString(args[0]) || !IsString(args[1]))
        return ErrorObject(ErrBadArgumentType);
    // The views refer to the arguments' own text and end at the first zero unit, so whatever
    // follows it takes no part in the search.
    const std::u16string_view s(StringText(args[0]),
                                static_cast<std::size_t>(UnitsBeforeZero(StringText(args[0]), StringLength(args[0]))));
    const std::u16string_view t(StringText(args[1]),
                                static_cast<std::size_t>(UnitsBeforeZero(StringText(args[1]), StringLength(args[1]))));
    const std::size_t at = s.find(t);
    // "ll" in "hello" is found at offset 2 and answers 3, which leaves 0 free for "not found". An
    // empty search text is found at once and answers 1.
    return NewRealFromInt(at == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1, false);
}

namespace {

TVexaObj *TakeEnd(TVexaObj **args, bool right)
{
    std::int64_t n = 0;
    if (!IsString(args[0]) || !ReadWhole(args[1], &n))
        return ErrorObject(ErrBadArgumentType);
    const int length = StringLength(args[0]);
    // A count outside 1 to length gives the whole string, so LEFT("abc", 0) is "abc". Past this
    // test the count fits an int. RIGHT("hello", 2) starts at offset 3 and gives "lo".
    if (n < 1 || n > length)
        return Substring(args[0], 0, length);
    const int count = static_cast<int>(n);
    return Substring(args[0], right ? length - count : 0, count);
}

} // namespace

TVexaObj *LeftHandler(const TBuiltinDesc *, TVexaObj **args, int) { return TakeEnd(args, false); }

TVexaObj *RightHandler(const TBuiltinDesc *, TVexaObj **args, int) { return TakeEnd(args, true); }

TVexaObj *MidHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    std::int64_t start = 0, n = kMidDefaultCount;
    if (!IsString(args[0]) || !ReadInt32(args[1], &start) || (argc > 2 && !ReadInt32(args[2], &n)))
        return ErrorObject(ErrBadArgumentType);
    const int length = StringLength(args[0]);
    // Returned early because the clamping below needs a last unit to fall back on.
    if (length == 0)
        return args[0];
    // A start outside the string moves to the last unit: MID("hello", 9) becomes start 5 with one
    // unit left, "o". MID("hello", 2, 3) passes unchanged and copies three units from offset 1,
    // "ell".
    if (start < 1 || start > length)
        start = length;
    // start + n in 64 bits: n may be close to 2^31.
    if (n <= 0 || start + n > length)
        n = length - start + 1;
    return Substring(args[0], static_cast<int>(start - 1), static_cast<int>(n));
}

TVexaObj *RotateHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    std::int64_t n = 0;
    if (!IsString(args[0]) || !ReadWhole(args[1], &n))
        return ErrorObject(ErrBadArgumentType);
    const int length = StringLength(args[0]);
    // A turn by the full length or more returns the argument itself; it is not reduced by the
    // length. An empty string always ends here too, so the remainder below cannot divide by zero.
    if (n == 0 || n >= length || n <= -length)
        return args[0];
    // Positive counts turn left and negative ones right, the latter rewritten as a left turn. For
    // "hello", 2 gives "llohe", and -1 becomes 4 and gives "ohell".
    const int left = n > 0 ? static_cast<int>(n) : length + static_cast<int>(n);
    TVexaObj *out = NewString(length);
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    const char16_t *text = StringText(args[0]);
    char16_t *to = StringText(out);
    for (int i = 0; i < length; ++i)
        to[i] = text[(i + left) % length];
    return out;
}

TVexaObj *AscHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    if (!IsString(args[0]))
        return ErrorObject(ErrBadArgumentType);
    const int length = StringLength(args[0]);
    if (length == 0)
        return ErrorObject(ErrInvalidInput);
    if (length > kAscItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *list = NewList(length);
    // Covers both ways a list can fail to arrive, an error object and null.
    if (IsErrorObject(list) || !list)
        return list ? list : ErrorObject(ErrInsufficientMemory);
    for (int i = 0; i < length; ++i) {
        TVexaObj *code = NewRealFromInt(StringText(args[0])[i], false);
        // The unfinished list is released, so only the error goes back.
        if (IsErrorObject(code)) {
            ReleaseObject(list);
            return code;
        }
        ListReplaceItem(list, i, code);
    }
    return list;
}

TVexaObj *CharHandler(const TBuiltinDesc *, TVexaObj **args, int)
{
    if (IsObjectOfType(args[0], ObjMatrix) || IsObjectOfType(args[0], ObjList))
        return CharFromReals(args[0]);
    std::int64_t code = 0;
    if (!ReadWhole(args[0], &code))
        return ErrorObject(ErrBadArgumentType);
    // Only the low 16 bits count: 65601 is 65536 + 65 and gives "A", and -1 gives unit 65535. The
    // list and matrix form refuses values above 65535 instead.
    const char16_t unit = static_cast<char16_t>(static_cast<std::uint64_t>(code) & 0xFFFF);
    TVexaObj *out = NewString(1);
    if (!out)
        return ErrorObject(ErrInsufficientMemory);
    StringText(out)[0] = unit;
    return out;
}

TVexaObj *StringHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    CCalcPrintData print(false);
    print.groupPattern = nullptr;
    std::int64_t value = 0;
    if (argc > 1) {
        // 0-6: number format + 1 (0 keeps it); 7-13 and 14-20 add the
        // fraction forms, 21 keeps the format with both fraction bits.
        if (!ReadWhole(args[1], &value) || value < 0 || value > 21)
            return ErrorObject(ErrInvalidInput);
        // The remainder picks the number format and the quotient the fraction form. For 9 the
        // remainder is 2, so format 1 is set, and the quotient 1 adds PrintFraction alone.
        if (value % 7 != 0) {
            const TNumberSettings settings = CurrentNumberSettings();
            print.SetFormat(static_cast<int>(value % 7) - 1);
            print.SetDigits(settings.appHasFormat ? settings.appDigits : settings.homeDigits);
        }
        const std::int64_t fraction = value / 7;
        // Both bits are cleared first, so that quotient 0 really means no fraction form. Quotients
        // 2 and 3 set both.
        print.format &= ~(PrintFraction | PrintMixed);
        if (fraction >= 1)
            print.format |= PrintFraction;
        if (fraction >= 2)
            print.format |= PrintMixed;
    }
    // Handled after the format so that digits given here replace those taken from the settings; -1
    // leaves them alone.
    if (argc > 2) {
        if (!ReadWhole(args[2], &value) || value < -1 || value > 12)
            return ErrorObject(ErrInvalidInput);
        if (value >= 0)
            print.SetDigits(static_cast<int>(value));
    }
    if (argc > 3 && !ApplySeparators(print, args[3]))
        return ErrorObject(ErrInvalidInput);
    if (argc > 4 && !ApplyWidth(print, args[4]))
        return ErrorObject(ErrInvalidInput);
    char16_t *text = nullptr;
    const TErrorCode code = ObjectToNewTextChecked(args[0], &print, 0, &text);
    if (code != ErrNone)
        return ErrorObject(code);
    // The string is made before the printer's buffer is freed, so it must have its own copy of the
    // text.
    TVexaObj *out = NewStringFromText(text, -1, false);
    std::free(text);
    return out ? out : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *ExprHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    // The second entry, after the evaluator has dealt with the parsed object: the slot now holds
    // the answer, and the argument is not looked at again.
    if (teller.Phase() != 0)
        return *teller.TakeSlot();
    if (!IsString(args[0]))
        return ErrorObject(ErrBadArgumentType);
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(StringText(args[0]), &errorAt, nullptr, ExprNameKind, teller.Context());
    if (IsErrorObject(parsed))
        return parsed;
    // The phase is set before the parsed object is handed over, so that the next entry takes the
    // branch at the top and does not parse the text again.
    teller.SetPhase(1);
    return teller.ClearSlot(parsed);
}
